// The pages of the ten hints, shared by the tutorial manager's hint pages and
// its text getters.
#pragma once

namespace tutorial_texts {

struct SubPage {
    const char* title;
    const char* message;
    // How the tutorial list breaks the message's lines, where it differs.
    const char* listMessage;
};

// The page's place among all 20 pages (its picture), or -1 for a kind or
// page that does not exist.
int subPageIndex(int kind, int page);
// Null for a kind or page that does not exist.
const SubPage* subPage(int kind, int page);

}  // namespace tutorial_texts
