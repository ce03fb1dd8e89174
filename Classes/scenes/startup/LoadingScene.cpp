#include "scenes/startup/LoadingScene.h"

#include <algorithm>

#include "graphics/ProgressTimer.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"
#include "scenes/startup/LoadingParts.h"

namespace {
constexpr const char* kLoadingText = "読み込み中...";
// Pictures asked for at a time: the next is asked for as one arrives. A
// decoded picture waits for the game thread to take it to the GPU, so all
// of a race's asked for at once would stand in memory side by side, beside
// their textures; a few keep the decoding thread busy all the same.
constexpr std::size_t kLoadsInFlight = 4;
}  // namespace

LoadingScene* LoadingScene::create() { return hz::create<LoadingScene>(); }

bool LoadingScene::init() {
    if (!Scene::init()) return false;
    _contentLayer = hz::Layer::create();
    addChild(_contentLayer);
    loading::addBackdrop(*_contentLayer);
    loading::addStatusText(*_contentLayer, kLoadingText);
    _progressBar = loading::addProgressBar(*_contentLayer);
    _textureCount = 0;
    _loadedCount = 0;
    _onComplete = nullptr;
    loading::addHoppingRunners(*this);
    return true;
}

LoadingScene::~LoadingScene() {
    if (_contentLayer) _contentLayer->removeAllChildren();
    removeAllChildren();
    _progressBar.reset();
    _contentLayer.reset();
    loading::dropIfOnlyCached(loading::kBackdropSheet);
    loading::dropIfOnlyCached(loading::kRunnerSheet);
}

bool LoadingScene::start_global_imageLoad(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    if (paths.empty()) return false;
    _onComplete = std::move(onComplete);
    _loadedCount = 0;
    _textureCount = static_cast<int>(paths.size());
    _paths = paths;
    _nextPath = 0;
    while (_nextPath < std::min(_paths.size(), kLoadsInFlight)) askForNext();
    return true;
}

void LoadingScene::askForNext() {
    hz::TextureCache::get().addImageFromZipAsync(_paths[_nextPath++], this,
                                                 [this](hz::Texture*) { onTextureLoaded(); });
}

void LoadingScene::onTextureLoaded() {
    // The bar shows the pictures in before this one, so it never reaches 100.
    if (_progressBar) _progressBar->setPercentage(float(_loadedCount) / float(_textureCount) * 100);
    if (_nextPath < _paths.size()) askForNext();
    if (++_loadedCount == _textureCount) loadComplete();
}

void LoadingScene::addSetUpStep(std::function<bool()> step) { _setUpSteps.push_back(std::move(step)); }

void LoadingScene::loadComplete() {
    if (_nextStep < _setUpSteps.size()) {
        // The steps run from this scene's own frames.
        if (!_settingUp) {
            _settingUp = true;
            scheduleUpdate();
        }
        return;
    }
    unscheduleUpdate();
    // The completion may set up the scene below and let go of this one.
    hz::Handle<LoadingScene> keep(this);
    std::function<void()> onComplete = std::move(_onComplete);
    _onComplete = nullptr;
    if (onComplete) onComplete();
    hz::Director::get().popScene();
}

void LoadingScene::update(float) {
    if (!_settingUp) return;
    hz::Handle<LoadingScene> keep(this);
    if (_nextStep < _setUpSteps.size()) {
        // Out of the list while it runs (a step may add more), back in until done.
        std::function<bool()> step = std::move(_setUpSteps[_nextStep]);
        if (!step || step())
            ++_nextStep;
        else
            _setUpSteps[_nextStep] = std::move(step);
        return;
    }
    _settingUp = false;
    loadComplete();
}
