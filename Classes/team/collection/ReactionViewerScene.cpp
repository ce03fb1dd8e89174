/*
 * Shows a person's open reactions in a sideways table that asks for its pages through callbacks.
 * init gathers the open records and both counts once, then reloads the table; fillPage builds a
 * page from those stored lists and turnPage shifts the table's offset by whole pages. The lists
 * and counts must therefore be in place before the reload. The close buttons call the stored
 * callback, and the viewer does not remove itself.
 */
#include "team/collection/ReactionViewerScene.h"

#include <fmt/format.h>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/Animate.h"
#include "animation/Animation.h"
#include "data/master/CharacterCommonParameter.h"
#include "data/master/CharacterParameter.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserCCParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "team/TeamParts.h"
#include "team/collection/ReactionRules.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kPlate{0, 992, 480, 16}, kPlateTop{0, 976, 480, 16}, kPlateBottom{0, 1008, 480, 16};
constexpr hz::Rect kShadow{0, 0, 104, 64};
constexpr float kFigureWidth = 100;
float half() { return hz::Director::get().getWinSize().height / 2; }

// The chain from the card to the person's common row; null when it breaks.
const CharacterCommonParameter* commonOf(const CharacterUserParameter* row, UserCCParameter** person = nullptr) {
    // Each link is tested before the next is followed. The person pointer is written even when the
    // chain breaks, so the caller gets null and not an old value.
    CharacterParameter* master = row ? row->getChParam() : nullptr;
    UserCCParameter* record = master ? master->getUCCParaemter() : nullptr;
    if (person) *person = record;
    return record ? record->getCCParam() : nullptr;
}
}  // namespace

ReactionViewerScene* ReactionViewerScene::create(Callback closeCallback, CharacterUserParameter* personRow,
                                                 const hz::HandleVector<ReactionInfo>& reactionMasterRows) {
    return hz::create<ReactionViewerScene>(std::move(closeCallback), personRow, reactionMasterRows);
}

hz::Size ReactionViewerScene::frameSize(hz::Size sheet) {
    if (sheet.width <= 0 || sheet.height <= 0) return {0, 0};
    // A 512 by 256 sheet gives frames of 128 by 128, and so does a 512 by 512 one, because the
    // taller sheet is cut into four rows.
    return {sheet.width / 4, sheet.height <= 256 ? sheet.height / 2 : sheet.height / 4};
}

bool ReactionViewerScene::init(Callback closeCallback, CharacterUserParameter* personRow,
                               const hz::HandleVector<ReactionInfo>& reactionMasterRows) {
    if (!Layer::init()) return false;
    addDimLayer(*this);
    setLocalZOrder(kLayerOrder);
    _panel = hz::Layer::create();
    addChild(_panel);
    _closeCallback = std::move(closeCallback);
    _personRow = personRow;
    _reactionMasters = reactionMasterRows;
    UserCCParameter* person = nullptr;
    const CharacterCommonParameter* common = commonOf(personRow, &person);
    // Both counts need the common row, so init fails here, before the table is built.
    if (!common) return false;
    loadImage(skin::kSkin1);
    // The position in this list is the page number that fillPage looks up.
    for (UserReactionInfo* reaction : person->getUserReactions(true))
        if (reaction->getIsOpenLimit()) _openReactions.pushBack(reaction);
    // For condition type 0 this is 2 however many records are open, so there can be more pages
    // than entries in _openReactions.
    _pages = reactions::pages(*person, *common);
    _total = reactions::total(int(_reactionMasters.size()), *common);

    _table =
        InfoTable::createWithSize(hz::Vec2(0, 0), {kPage, 460}, {kPage, 460}, InfoTable::kHorizontal, false, false);
    _table->setCallback_cellMax([this] { return _pages; });
    _table->setCallback_cellData([this](hz::TableViewCell* cell, int page) { fillPage(cell, page); });
    _table->setAutomaticCorrection(true);
    _table->reloadTable(true);
    _panel->addChild(_table);
    _menu = addMenu(*_panel, 2);
    _menu->setSwallowTouches(true);
    const float m = half();
    team::addPageArrows(*_menu, m, [this](bool right) { turnPage(right); });
    // With no page there is no page's close button: the viewer keeps one.
    if (_pages <= 0) {
        addPanel(*_panel, {280, 250});
        addLabel(*_panel, "まだリアクションがありません。", 28, screenCentre());
        addCloseButton(
            *_panel,
            [this] {
                // The callback is copied to a local first, because it may remove the viewer and
                // with it the member that holds the callback.
                if (Callback close = _closeCallback) close();
            },
            hz::Vec2(278, m + 133));
    }
    return true;
}

hz::Sprite* ReactionViewerScene::createCharacterAnime(int row) {
    CharacterParameter* master = _personRow ? _personRow->getChParam() : nullptr;
    hz::Texture* sheet = master ? loadImage(master->getImgName()) : nullptr;
    hz::Sprite* figure = hz::Sprite::create();
    figure->setPosition(160, half() + 30);
    figure->setTag(kFigureTag);
    const hz::Size frame = frameSize(sheet ? sheet->getContentSize() : hz::Size(0, 0));
    // A sheet that failed to load has no frames to scale by.
    if (frame.width <= 0) return figure;
    std::vector<hz::Rect> frames;
    // Row 1 of a 512 by 256 sheet gives rectangles at y 128 and x 0, 128, 256 and 384.
    for (int j = 0; j < 4; ++j)
        frames.emplace_back(float(j) * frame.width, float(row) * frame.height, frame.width, frame.height);
    figure->setTexture(sheet);
    figure->setTextureRect(frames.front());
    // A frame 128 wide is scaled by 100 / 128, about 0.78.
    figure->setScale(kFigureWidth / frame.width);
    figure->runAction(
        hz::RepeatForever::create(hz::Animate::create(hz::Animation::createWithRects(sheet, frames, 0.1f))));
    return figure;
}

void ReactionViewerScene::fillPage(hz::TableViewCell* cell, int page) {
    const float m = half();
    addPanel(*cell, {280, 250}, hz::Vec2(160, m));
    // The offsets add up to 75 below the middle of the screen.
    const float plateY = m - 129 + 5 + 59 - 10;
    addPictureSized(*cell, skin::kSkin2, kPlate, hz::Vec2(160, plateY), {260, 51});
    // The plate reaches 25.5 above and below its centre, and the strips are 8 high, so 4 more sets
    // them flush against its edges.
    addPictureSized(*cell, skin::kSkin2, kPlateTop, hz::Vec2(160, plateY + 25.5f + 4), {260, 8});
    addPictureSized(*cell, skin::kSkin2, kPlateBottom, hz::Vec2(160, plateY - 25.5f - 4), {260, 8});
    // The first page of a person who can have 9 reactions reads 01/09. The total counts closed
    // reactions too, so the last page can stop short of it.
    addLabel(*cell, fmt::format("{:02d}/{:02d}", page + 1, _total), 32, hz::Vec2(262, m - 30), {}, hz::Vec2(0.5f, 0.5f),
             2);
    addPicture(*cell, "system/shadow_01.png", kShadow, hz::Vec2(160, m - 20), 0.35f);
    // A page beyond the open records keeps its panel, counter and close button but shows no
    // figure.
    UserReactionInfo* reaction =
        std::size_t(page) < _openReactions.size() ? _openReactions.at(std::size_t(page)) : nullptr;
    ReactionInfo* master = reaction ? team::atPosition(_reactionMasters, reaction->getRecordID()) : nullptr;
    if (reaction && master) {
        hz::Sprite* figure = createCharacterAnime(reactions::animationRow(master->getRecordID()));
        cell->addChild(figure, 1);
        // Without a sheet the figure has no texture, and the balloon and explanation are left out
        // with it.
        if (figure->getTexture()) {
            if (master->getRecordID() > 3 && _personRow->getChParam()) {
                std::string balloon = _personRow->getChParam()->getImgName();
                Global::strReplace(balloon, ".png", "_reaction.png");
                hz::Sprite* serif =
                    addPicture(*cell, balloon, master->getSrc(), figure->getPosition() - hz::Vec2(40, 0), 0.5f, 2);
                // The balloon starts invisible and repeats every 3.5 seconds: 0.1 fading in, 1
                // shown, 0.4 fading out and 2 hidden.
                serif->setOpacity(0);
                serif->runAction(hz::RepeatForever::create(
                    hz::Sequence::create({hz::FadeIn::create(0.1f), hz::DelayTime::create(1), hz::FadeOut::create(0.4f),
                                          hz::DelayTime::create(2)})));
            }
            addLabel(*cell, master->getExplanation(), 24, hz::Vec2(160, plateY), {}, hz::Vec2(0.5f, 0.5f), 2)
                ->setMaxLineWidth(480);
        }
    }
    hz::Menu* menu = addMenu(*cell, 3);
    menu->setSwallowTouches(true);
    addCloseButton(
        *menu,
        [this] {
            if (Callback close = _closeCallback) close();
        },
        hz::Vec2(278, m + 133));
}

// Offsets run from 0 on the first page down to (1 - _pages) * 320. With 3 pages the last is at
// -640: a right turn from -320 reaches it, and another would give -960 and is refused. The sound
// plays even when the page stays.
void ReactionViewerScene::turnPage(bool right) {
    if (!_table) return;
    playYesSound();
    hz::TableView* view = _table->getTableView();
    if (!view || !commonOf(_personRow)) return;
    const float x = _table->getTableViewContentOffset().x;
    if (!right && x + kPage <= 0) view->setContentOffset(hz::Vec2(x + kPage, 0), false);
    if (right && x - kPage >= float(1 - _pages) * kPage) view->setContentOffset(hz::Vec2(x - kPage, 0), false);
}
