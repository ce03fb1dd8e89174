// The loading screen: pushed over the running scene while a list of pictures
// loads from the downloaded archives in the background, a few at a time. It shows a blinking
// "読み込み中...", a bar that counts the pictures that have arrived and six
// hopping runners, and when the last picture is in it runs its set-up steps,
// one a frame while it keeps drawing, then its completion, and pops itself.
// It is the one scene that is pushed rather than replaced.
//
//     LoadingScene* loading = LoadingScene::create();
//     loading->addSetUpStep([this] { buildCourse(); return true; });
//     if (loading->start_global_imageLoad(paths, [this] { startRace(); }))
//         hz::Director::get().pushScene(loading);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "scene/Scene.h"

namespace hz {
class ProgressTimer;
}

class LoadingScene : public hz::Scene {
public:
    static LoadingScene* create();
    bool init() override;
    ~LoadingScene() override;

    // Asks for every picture of `paths` (entry paths of the archives) in the
    // background and keeps `onComplete` for when all have arrived, missing
    // ones included. False, and nothing asked, for an empty list: the caller
    // must not push the scene then, since nothing would pop it.
    bool start_global_imageLoad(const std::vector<std::string>& paths, std::function<void()> onComplete);
    // A piece of the work that needs the pictures, run once they are all in,
    // in the order added and before the completion: once a frame until it
    // answers true (done), so that no frame carries more than a piece.
    void addSetUpStep(std::function<bool()> step);
    // Runs the set-up steps one a frame, then the completion (in a frame of
    // its own when there were steps), then pops this scene.
    void loadComplete();
    void update(float dt) override;

    int getTextureCount() const { return _textureCount; }
    int getLoadedCount() const { return _loadedCount; }
    hz::ProgressTimer* getProgressBar() const { return _progressBar.get(); }
    std::string describeClass() const override { return "LoadingScene"; }

private:
    void askForNext();
    void onTextureLoaded();

    hz::Handle<hz::ProgressTimer> _progressBar;
    hz::Handle<hz::Layer> _contentLayer;
    std::vector<std::string> _paths;
    std::size_t _nextPath = 0;
    int _textureCount = 0;
    int _loadedCount = 0;
    std::function<void()> _onComplete;
    std::vector<std::function<bool()>> _setUpSteps;
    std::size_t _nextStep = 0;
    bool _settingUp = false;
};
