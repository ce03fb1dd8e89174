// The tutorial's words: the windows of the main tutorial by step, and the
// pages of the ten hints in kind and page order.
#include "scenes/tutorial/TutorialTexts.h"

#include <algorithm>
#include <iterator>

#include "scenes/tutorial/TutorialManager.h"

namespace {

// One window of the main tutorial, found by its key and not by its place in the table. Steps
// without a window leave gaps in the keys, so row and key drift apart: key 5 already sits in row
// 4.
struct MainText {
    int key;
    const char* title;
    // The text carries its own line breaks, as the titles may too, and is handed out with them
    // unchanged.
    const char* message;
};

// Keyed by the step that shows the window; the other steps show strips.
constexpr MainText kMainTexts[] = {
    {0, "ようこそ\nころころランナーズへ", "これよりゲームのチュートリアルを\n始めます。\n\n※画面タップで進めます。"},
    {1, "全国制覇", "ステージは全部で３２ステージ。\n最強のメンバーを集めて、\n全国最速を目指しましょう。"},
    {2, "レースの流れ",
     "画面左側にある黄色いゲージが、\n現在走っている場所です。\nゲージが下まで行くとゴールになります。"},
    {3, "キャラクター操作", "画面を横スワイプすると、\nスワイプした方向に\nキャラクターが移動します。"},
    {5, "スタミナ",
     "スタミナが０になるとスピードが落ちて\nしまいます。スピードが落ちて\n画面の外まで下がってしまうと\nゲーム"
     "オーバーになってしまいます。"},
    {6, "ローテーション①", "スタミナが減少するとキャラクターが\n汗を出すので、先頭のキャラクターを\n交代しましょう。"},
    {7, "ローテーション②", "後ろにいるキャラクターのアイコンを\n前方にスワイプすることで、\n先頭に移動できます。"},
    {9, "ライバル",
     "自分のチーム以外の\nキャラクターはライバルです。\nぶつかるとスタミナが減ってしまうので\n横スワイプでよけ"
     "ましょう。\n※チュートリアルではぶつかりません。"},
    {10, "障害物",
     "小石やコーンなどの障害物にぶつかると、\nスタミナが減ってしまうので、\n横スワイプでよけましょう。\n※チュー"
     "トリアルではぶつかりません。"},
    {11, "コインとアイテムについて",
     "コースには障害物以外に\nコインやアイテムが落ちています。\n見つけたら積極的に集めましょう。\n※チュートリア"
     "ルでは拾えません。"},
    {12, "スキル①",
     "キャラクターはそれぞれ\n特別なスキルを持っています。\nスキルが発動できる準備が整うと、\nそのキャラクター"
     "の\nアイコンに☆がつきます。"},
    {13, "スキル②", "キャラクターのアイコンをタップすると、\nスキルが発動します。"},
    {15, "中間リザルト",
     "コース全体の半分の地点にある\nラインが中間リザルトです。\n中間リザルトを１位で通過するとメンバー\n全員のス"
     "タミナが全回復します。"},
    {16, "地形とタイプ①",
     "キャラクターには得意地形が存在します。\nスプリンターは平坦、オールラウンダーは\n平坦と山岳、クライマーは山"
     "岳が得意です。"},
    {17, "地形とタイプ②", "得意地形を走っているときは\nキャラクターの動きが変化し、\nスピードアップします。"},
    {18, "チェーンコンボ①",
     "得意地形を走っている\nキャラクターが最高速に達した時、\n同じくその地形が\n得意なキャラクターに交代すると、"
     "\nチェーンコンボが発生します。"},
    {19, "チェーンコンボ②",
     "チェーンコンボは4段階まであり、\n発動するたび最高速度が上昇します。\n敵や障害物にぶつかったり、\nコンボに"
     "失敗するとリセットされます。\n"},
    {21, "レースチュートリアル終了",
     "これでレース部分の基本的な\nチュートリアルは終了です。\n次はガチャのチュートリアルに進みます。"},
    {22, "仲間を集めよう",
     "ガチャを回すと\n新しいキャラクターを獲得できます。\nガチャを回して強力なキャラクターを\n仲間にしましょう。"},
    {23, "上限レベルアップ",
     "すでに所持しているキャラクターと\n同じものを手に入れた場合は、\nキャラクターの上限レベルが\n上がります。"},
    {24, "チュートリアル記念",
     "チュートリアル記念として、\nゴールドコイン30枚をプレゼント！\n早速ガチャを回してみましょう。"},
    {26, "新しい仲間を\nチームに加えよう", "次はガチャで獲得したキャラクターを\nチームに加えてみましょう。"},
    {27, "チーム編成①",
     "変更したいキャラクターを\nタップしてから入れ替えたい\nキャラクターをタップすることで、\nチーム編成を行うこと"
     "ができます。"},
    {28, "チーム編成②", "同名キャラクターは、チームに２人以上\n組み込むことはできません。"},
    {32, "ゲームの進め方",
     "メインメニュー画面の「大会出場」から\nレースを行うことができます。\nまた、イベント期間中は「イベント」\nか"
     "らもレースを行うことができます。"},
    {33, "チュートリアル完了", "以上でチュートリアルは終了です。\nお疲れ様でした。"},
};

// The kinds in order; a kind's pages follow one another in kSubPages.
struct SubKindInfo {
    // Handed out as it stands by subTutorialFlag(), so each kind keeps its own name here.
    const char* flag;
    // Serves both as the limit for a page number and as the width of the kind's block in
    // kSubPages. A change here shifts the rows of every later kind, so the pages there have to
    // change with it.
    int pages;
};
// The position in this table is the kind's number. Reordering the entries means reordering their
// blocks of pages in kSubPages as well.
constexpr SubKindInfo kSubKindInfo[TutorialManager::kSubKinds] = {
    {"udsk_tutorial_ssts", 2}, {"udsk_tutorial_sstp", 2}, {"udsk_tutorial_ssga", 4},  {"udsk_tutorial_ssba", 4},
    {"udsk_tutorial_sss", 2},  {"udsk_tutorial_sssu", 1}, {"udsk_tutorial_ssclu", 1}, {"udsk_tutorial_sscsu", 2},
    {"udsk_tutorial_sscs", 1}, {"udsk_tutorial_ssm", 1},
};

// The 20 pages, in kind and page order: the row is the page's picture index.
// `listMessage`, where given, is how the tutorial list breaks the lines.
constexpr tutorial_texts::SubPage kSubPages[] = {
    {"チケット",
     "コースを遊ぶにはチケットが必要です。\nチケットは１５分に一枚回復しますが、\n５枚以上のチケットを持っていると"
     "きは\n回復しません。",
     nullptr},
    {"ステージ",
     "ステージは全部で３２ステージです。\nステージを３位以内でクリアすると、\n次のステージへ進むことが出来ます。",
     nullptr},
    {"キラ★リナCD", "キラ★リナＣＤを使用すると、\n無敵・スタミナ減少無効・速度アップが\n一定時間発生します。", nullptr},
    {"黒メニー", "黒メニーを獲得していると、\nゴールエリアでスピードアップし、\n上位に入賞しやすくなります。", nullptr},
    {"ゴールエリア",
     "赤い線が引かれた先の☆マーク\nのついている部分がゴール\nエリアです。ゴールエリアに突入\nすると、エースとアシ"
     "ストがチーム\nから飛び出します。",
     nullptr},
    {"ゴールエリア演出①",
     "アシストのスタミナが無くなると\nエースが飛び出します。\nエースが飛び出すと、上位４人\nのゴール争いの演出が入"
     "ります。",
     nullptr},
    {"ゴールエリア演出②",
     "ステージ中に獲得した各種アイテムが\nボーナスとして加算され、\nゴールまでの優位性がゲージ\nとして表示されます。",
     nullptr},
    {"ゴールエリア演出③",
     "ゴールエリアではキャラクターの\n操作は行えませんが、画面タップで\n演出を倍速にできます。\n※最高で３倍速まで。",
     nullptr},
    {"絆アルバム①",
     "キャラクター２人が写っている写真は\n絆アルバムです。絆アルバムは、\nキャラクターが汗を出し始めると自動的に\n発"
     "動し、スタミナを回復してくれます。",
     nullptr},
    {"絆アルバム②",
     "絆アルバムの発動には、絆アルバムに\n関係のあるメンバーがチームに組み込ま\nれている必要があります。\n誰から誰"
     "への絆アルバムなのかは、\nメインメニューの「アルバム」から\n確認できます。",
     nullptr},
    {"絆アルバム③",
     "絆アルバムの発動回数は、１キャラクター\nにつき１回までです。\n絆アルバムの発動条件さえ満たしていれば、\n複"
     "数の絆アルバムが同時に発動します。",
     nullptr},
    {"絆アルバム④",
     "すでに所持している絆アルバムを獲得した\n場合はランクアップし、\nそのアルバムによる回復量が成長します。", nullptr},
    {"各ステータス①",
     "①スタミナ：\n走っていられる時間に影響します。\n②平坦スピード：\n平坦地形を走る速さに影響します。\n③山岳ス"
     "ピード：\n山岳地形を走る速さに影響します。",
     nullptr},
    {"各ステータス②",
     "④気合：\nライバルや障害物にぶつかったとき\nのスピードダウンに影響します。\n⑤闘争心：\n最高速度に到達する時"
     "間に影響します。\n⑥根性：\nスタミナがなくなったときのスピード\nダウンに影響します。",
     nullptr},
    {"ステージ強化",
     "１位でゴールしたステージは、\n次から遊ぶときにより多くコイン\nが落ちるようになり、スキル\nアイテムのドロップ"
     "率も上がります。\n※ただしステージを遊ぶ時の\nチケットの消費量も増えます。",
     nullptr},
    {"レベルアップ",
     "レベルアップをすることでキャラクター\nの能力を強化することができます。\nレベルアップに必要なコインの枚数は、"
     "\nレア度と現在のレベルによって違います。",
     nullptr},
    {"スキルアップ",
     "スキルアップをすることでスキルが\n発動できるようになるまでの\n距離が短くなります。\nスキルアップに必要な\nス"
     "キルアイテム個数は、\n現在のレベルによって変わります。",
     nullptr},
    {"スキルアイテム",
     "スキルアイテムの種類は\nキャラクター毎に違います。\n※一部キャラクターはスキルアップを\n行うことができません"
     "。",
     "スキルアイテムの種類は\nキャラクター毎に違います。\n※一部キャラクターはスキルアップを行うこと\nができません"
     "。"},
    {"ステータス確認", "キャラクターアイコンを長押しすることで\nキャラクターのステータスを\n確認することができます。",
     nullptr},
    {"ミッション",
     "ここではミッション内容とその報酬が\n確認できます。\nミッションの報酬もこの画面から受け\n取ることができます。",
     nullptr},
};
// This counts the rows only. The page counts in kSubKindInfo have to add up to the same number, as
// they do now: 2+2+4+4+2+1+1+2+1+1 = 20.
static_assert(std::size(kSubPages) == 20);

// A linear search, in which the first row wins if a key occurs twice. The pointer leads into the
// constant table and so stays valid; a key without a window, such as 4, gives null.
const MainText* findMain(int key) {
    auto it =
        std::find_if(std::begin(kMainTexts), std::end(kMainTexts), [key](const MainText& t) { return t.key == key; });
    return it == std::end(kMainTexts) ? nullptr : &*it;
}

// Guards every use of a kind as an index into kSubKindInfo, negative numbers included.
bool isKind(int kind) { return kind >= 0 && kind < TutorialManager::kSubKinds; }

}  // namespace

namespace tutorial_texts {

// The row is the page number plus the pages of all the kinds before it. Kind 3, page 1 gives 1 +
// (2+2+4) = 9, the second page of the third block of four or fewer being passed over; kind 9, page
// 0 gives 19, the last row. An unknown kind or a page beyond the kind's own count gives -1, so a
// page never runs on into the next kind.
int subPageIndex(int kind, int page) {
    // The kind is tested first, because the page test already reads kSubKindInfo[kind].
    if (!isKind(kind) || page < 0 || page >= kSubKindInfo[kind].pages) return -1;
    int index = page;
    for (int k = 0; k < kind; ++k) index += kSubKindInfo[k].pages;
    return index;
}

// Turns the -1 of subPageIndex() into null, so callers test the pointer and never index with it.
const SubPage* subPage(int kind, int page) {
    int index = subPageIndex(kind, page);
    return index < 0 ? nullptr : &kSubPages[index];
}

}  // namespace tutorial_texts

// A step without a window yields an empty string. The fallback also keeps a null pointer from
// reaching std::string, which must not be built from one.
std::string TutorialManager::loadMainTutorialTitle(int textKey) {
    const MainText* text = findMain(textKey);
    return text ? text->title : "";
}

std::string TutorialManager::loadMainTutorialMsg(int textKey) {
    const MainText* text = findMain(textKey);
    return text ? text->message : "";
}

// A kind outside the range switches to the main tutorial, and the page is then read as a step key:
// kind -1, page 5 gives the title of step 5. A valid kind with a page out of range gives an empty
// string instead and does not fall back.
std::string TutorialManager::loadSubTutorialTitle(int kind, int page) {
    if (!isKind(kind)) return loadMainTutorialTitle(page);
    const tutorial_texts::SubPage* text = tutorial_texts::subPage(kind, page);
    return text ? text->title : "";
}

// Follows the same rule for the kind as loadSubTutorialTitle(), so title and message come from the
// same entry.
std::string TutorialManager::loadSubTutorialMsg(int kind, int page) {
    if (!isKind(kind)) return loadMainTutorialMsg(page);
    const tutorial_texts::SubPage* text = tutorial_texts::subPage(kind, page);
    if (!text) return "";
    // The list's own line breaks win where a page has them, at present only row 17 (kind 7, page
    // 1). Code that needs the other breaks has to read `message` through subPage().
    return text->listMessage ? text->listMessage : text->message;
}

// Null for an unknown kind, so the result needs a test before it is used as a string.
const char* TutorialManager::subTutorialFlag(int kind) { return isKind(kind) ? kSubKindInfo[kind].flag : nullptr; }

// Zero for an unknown kind, so a loop over its pages simply does not run.
int TutorialManager::subTutorialPages(int kind) { return isKind(kind) ? kSubKindInfo[kind].pages : 0; }
