// The log: faults always reach the terminal, details only when verbose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "services/FoxPlugin.h"
#include "services/NendInterstitialModule.h"

namespace hz {
namespace {

TEST(LogTest, DetailsPrintOnlyWhenVerbose) {
    std::vector<std::string> lines;
    setLogSink([&](std::string_view area, std::string_view message) {
        // The views are copied into one owned string, since `lines` outlives the call that passed
        // them.
        lines.push_back(std::string(area) + ": " + std::string(message));
    });
    const auto speak = [] {
        log("save", "a fault");
        logDetail("ui", "a detail {}", 1);
        FoxPlugin::sendConversion("default");
        NendInterstitialModule::showNADInterstitialView();
    };
    speak();
    EXPECT_EQ(lines, std::vector<std::string>{"save: a fault"});
    lines.clear();
    setVerboseLog(true);
    speak();
    // The sink holds `lines` by reference and both settings reach past this test, so they are put
    // back before it returns. The checks are EXPECTs, which carry on after a failure, so a
    // mismatch above cannot skip this.
    setVerboseLog(false);
    setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"save: a fault", "ui: a detail 1", "tracking: conversion default",
                                               "advertising: interstitial shown"}));
}

}  // namespace
}  // namespace hz
