/*
 * Starts texture loads in one of two patterns: all at once with a countdown to a single callback,
 * or as a chain in which each arrival asks for the next. Both use Global::imageSourceOf to choose
 * between the archive loader and the search-path loader. The state of a run sits in a shared_ptr
 * captured by its callbacks, so it lasts as long as a load still needs it.
 */
#include "scenes/home/PicturesAhead.h"

#include <memory>

#include "data/save/Global.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"

namespace pictures_ahead {

namespace {

struct InTurn {
    std::vector<std::string> paths;
    std::size_t next = 0;
    hz::Node* owner = nullptr;
    std::function<void(hz::Texture*)> each;
};

void askForNext(const std::shared_ptr<InTurn>& turn) {
    if (turn->next >= turn->paths.size()) return;
    // `next` moves on before the request is made, so the callback finds the following path
    // whenever it runs.
    const std::string& path = turn->paths[turn->next++];
    auto arrived = [turn](hz::Texture* texture) {
        // A failed load arrives as null: `each` is skipped, but the chain goes on.
        if (texture && turn->each) turn->each(texture);
        askForNext(turn);
    };
    hz::TextureCache& cache = hz::TextureCache::get();
    if (Global::imageSourceOf(path).kind == Global::ImageSource::Kind::Archive)
        cache.addImageFromZipAsync(path, turn->owner, arrived);
    else
        cache.addImageAsync(path, turn->owner, arrived);
}

}  // namespace

void loadInTurn(std::vector<std::string> paths, hz::Node* owner, std::function<void(hz::Texture*)> each) {
    // A path that names no picture would be reported missing by whoever asks
    // for it, not here.
    std::erase_if(paths, [](const std::string& path) {
        return Global::imageSourceOf(path).kind == Global::ImageSource::Kind::Invalid;
    });
    askForNext(std::make_shared<InTurn>(InTurn{std::move(paths), 0, owner, std::move(each)}));
}

void load(const std::vector<std::string>& paths, hz::Node* owner, std::function<void()> done) {
    // Counts every path, duplicates and invalid ones too, so each has to bring one call of
    // `arrived`. With three paths the count goes 2, 1, 0 and `done` runs on the third.
    auto left = std::make_shared<std::size_t>(paths.size());
    auto arrived = [left, done](hz::Texture*) {
        if (--*left == 0 && done) done();
    };
    hz::TextureCache& cache = hz::TextureCache::get();
    // With no paths nothing would bring the count to zero, so `done` is queued here.
    if (paths.empty() && done) return hz::Director::get().performInGameThread(done);
    for (const std::string& path : paths) {
        switch (Global::imageSourceOf(path).kind) {
            case Global::ImageSource::Kind::SearchPaths:
                cache.addImageAsync(path, owner, arrived);
                break;
            case Global::ImageSource::Kind::Archive:
                cache.addImageFromZipAsync(path, owner, arrived);
                break;
            case Global::ImageSource::Kind::Invalid:
                // Reported as missing when the screen asks for it.
                hz::Director::get().performInGameThread([arrived] { arrived(nullptr); });
                break;
        }
    }
}

}  // namespace pictures_ahead
