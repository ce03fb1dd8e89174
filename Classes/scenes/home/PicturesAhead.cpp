#include "scenes/home/PicturesAhead.h"

#include <memory>

#include "data/save/Global.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"

namespace pictures_ahead {

void load(const std::vector<std::string>& paths, hz::Node* owner, std::function<void()> done) {
    auto left = std::make_shared<std::size_t>(paths.size());
    auto arrived = [left, done](hz::Texture*) {
        if (--*left == 0 && done) done();
    };
    hz::TextureCache& cache = hz::TextureCache::get();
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
