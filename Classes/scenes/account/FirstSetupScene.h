// The first run of a new player: over the hill of the download screen it
// asks for the player's name, then shows the terms of use and the privacy
// policy for acceptance, starts the main tutorial and gives way to the home
// screen. Nothing is sent to the backend and nothing is saved here: the name
// stays in memory until the tutorial saves the user data.
#pragma once

#include "scene/Scene.h"

class AcceptableUsePolicyScene;
class NameInputScene;
class NoticeWindow;

class FirstSetupScene : public hz::Layer {
public:
    static hz::Scene* createScene();
    static FirstSetupScene* create();
    bool init() override;
    ~FirstSetupScene() override;

    // The page shown now; null for the others.
    NameInputScene* getNameInputScene() const { return _nameInputScene.get(); }
    AcceptableUsePolicyScene* getTermsScene() const { return _termsScene.get(); }
    AcceptableUsePolicyScene* getPrivacyScene() const { return _privacyScene.get(); }
    NoticeWindow* getFailureNotice() const { return _failureNotice.get(); }
    std::string describeClass() const override { return "FirstSetupScene"; }

private:
    void openNamePage();
    void onNameDone();
    void onTermsAccepted();
    void onPrivacyAccepted();
    // The party or its master data is missing: says so, then fetches the
    // data again.
    void reportMissingData();

    hz::Handle<NameInputScene> _nameInputScene;
    hz::Handle<AcceptableUsePolicyScene> _termsScene;
    hz::Handle<AcceptableUsePolicyScene> _privacyScene;
    hz::Handle<NoticeWindow> _failureNotice;
};
