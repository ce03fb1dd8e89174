/*
 * Turns master data rows into picture and animation files and places them among the build's
 * outputs. Plan decides which pictures are needed and has the Artist write their SVG,
 * renderPictures makes PNGs of them on several threads, and buildPeople joins both with the cut-in
 * files. buildPeople throws at the first fault, which packPeople turns into an entry of the shared
 * list. placePictures does the same kind of placing for pictures a caller has already rendered.
 */
#include "People.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "ContactSheet.h"
#include "PeopleArt.h"
#include "PeopleCutIns.h"
#include "PeopleSources.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

using people::Picture;

// The sheet of a person's cut-ins sits beside the run sheets.
constexpr const char* kCutInSheet = "chara/{}.png";
// Filled with a card's cutIn name, as kCutInSheet is: "ktin_01" gives spriteAnime/ktin_01.ssbp and
// chara/ktin_01.png.
constexpr const char* kCutInFile = "spriteAnime/{}.ssbp";
// School badges of the album viewer, drawn with the schools' emblems.
constexpr const char* kBadges = "face/icon_face_h_000.png";

}  // namespace

// The pictures must be rendered by now. Their cuts and bytes are moved out on the way, so the
// caller cannot use those afterwards. A picture whose path is taken adds a fault and gets neither
// an archive entry nor a contact sheet.
void placePictures(std::vector<Picture>& pictures, std::string_view maker, unsigned jobs,
                   std::map<std::string, std::string>& outputs, std::map<std::string, ArchiveEntries>& archives,
                   std::vector<std::string>& faults) {
    std::vector<RenderedSheet> sheets;
    for (Picture& picture : pictures) {
        const std::size_t slash = picture.path.find('/');
        // "face/a.png" becomes "unpacked/face/face/a.png", since the archive's name is the first
        // folder and the entry keeps its whole path; "a.png" becomes "package/a.png".
        const std::string path = slash == std::string::npos
                                     ? "package/" + picture.path
                                     : fmt::format("unpacked/{}/{}", picture.path.substr(0, slash), picture.path);
        if (!outputs.emplace(path, picture.png).second) {
            faults.push_back(fmt::format("{}: made twice, once for {}", path, maker));
            continue;
        }
        if (slash != std::string::npos) archives[picture.path.substr(0, slash)][picture.path] = picture.png;
        Sheet sheet;
        sheet.source = fs::path(picture.path).replace_extension(".svg");
        sheet.width = picture.width;
        sheet.height = picture.height;
        sheet.cuts = std::move(picture.cuts);
        // outputs and archives hold their own copies by now, so the bytes can be moved.
        sheets.push_back({std::move(sheet), std::move(picture.png)});
    }
    // Contact sheets are made in a map of their own, so that emplace can tell a path that is
    // already taken.
    std::map<std::string, std::string> contacts;
    addContactSheets(sheets, jobs, contacts, faults);
    for (auto& [path, bytes] : contacts)
        if (!outputs.emplace(path, bytes).second) faults.push_back(fmt::format("{}: made twice", path));
}

// Fills in png in place. The atomic counter gives each picture to one thread, and the vector must
// not change size while the threads run.
void renderPictures(std::vector<Picture>& pictures, unsigned jobs) {
    std::vector<std::string> errors(pictures.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < pictures.size();) {
            try {
                pictures[i].png = renderSvg(pictures[i].svg, pictures[i].width, pictures[i].height, pictures[i].path);
            } catch (const std::exception& error) {
                errors[i] = error.what();
            }
        }
    };
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(pictures.size(), 1)));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    // Throws the first error in list order, whichever thread failed first, so the same bad input
    // gives the same message.
    for (const std::string& error : errors)
        if (!error.empty()) throw PackError(error);
}

namespace {

// Every picture the master data names, planned once each: a name asked for
// twice must mean the same picture.
class Plan {
public:
    // Keeps a reference to `rows`, which therefore has to outlive the plan. For reactions that
    // repeat a cell, emplace keeps the first type.
    Plan(const people::RunnerParts& parts, const people::LookSources& looks, const people::MasterRows& rows)
        : _artist(parts, looks), _rows(rows) {
        _people = people::resolvePeople(parts, looks, rows);
        for (const auto& reaction : rows.reactions) _balloons.emplace(reaction.cell, reaction.type);
    }

    // Works once per plan, since the end moves _pictures out. Run sheets, reactions, standing
    // pictures and cut-ins are added card by card; face and home sheets gather cells from many
    // cards and so wait until the loop is over. The animation files go to `cutIns`, as they are
    // finished bytes that need no rendering.
    std::vector<Picture> pictures(std::vector<PeopleFile>& cutIns) {
        std::map<int, int> variants;  // person to the cards of theirs seen so far
        std::map<std::string, std::vector<people::FaceCell>> faceSheets;
        std::map<std::string, std::set<int>> homeSheets;
        for (const people::CardRow& card : _rows.cards) {
            const people::Person& person = who(card);
            // A person's cards count 0, 1, 2 in row order. The number varies pose and backdrop, so
            // reordering the rows changes pictures.
            const int variant = variants[card.person]++;
            const std::string where = fmt::format("card {}", card.id);
            const std::string of = std::to_string(person.id);
            // The owner is the person, not the card: a second card of the same person may name the
            // same run sheet and is skipped, while another person's card throws.
            if (claim(card.run, "run " + of, where)) add(_artist.runSheet(card.run, person));
            // Drops the last four characters, which the claim above has proved to be ".png", so it
            // must stay after that claim. "chara/ch_01_run.png" gives
            // "chara/ch_01_run_reaction.png".
            const std::string reaction = card.run.substr(0, card.run.size() - 4) + "_reaction.png";
            if (claim(reaction, "reaction " + of, where)) add(_artist.reactionSheet(reaction, person, _balloons));
            // Here the owner is the card, so two cards may not share a standing picture even when
            // they show the same person.
            if (claim(card.stand, "stand " + std::to_string(card.id), where))
                add(_artist.stand(card.stand, person, card.rarity, variant));
            auto [owner, fresh] = _faceOwners.emplace(std::make_pair(card.face, card.faceIndex), card.id);
            if (!fresh)
                throw PackError(fmt::format("master data: cards {} and {} share face {} of {}", owner->second, card.id,
                                            card.faceIndex, card.face));
            // The pointer leads into _people, a map whose elements stay where they are while the
            // plan lives.
            faceSheets[card.face].push_back({card.faceIndex, &person, card.rarity, variant});
            // The set gives a person with several cards one cell, and keeps the ids in order.
            homeSheets[card.homeFace].insert(person.id);
            const std::string sheet = fmt::format(kCutInSheet, card.cutIn);
            if (claim(sheet, "cut-in " + of, where)) {
                add(_artist.cutInSheet(sheet, person));
                std::string why;
                // An empty result counts as failure, with the reason taken from `why`.
                std::vector<std::uint8_t> bytes = people::cutInAnimations(card.cutIn, sheet).serialise(why);
                if (bytes.empty()) throw PackError(fmt::format("{}: {}", fmt::format(kCutInFile, card.cutIn), why));
                cutIns.push_back(
                    {fmt::format(kCutInFile, card.cutIn), std::string(bytes.begin(), bytes.end()), 0, 0, {}});
            }
        }
        for (const auto& [path, cells] : faceSheets) {
            // The map's keys are unique, so the answer is not needed. The call still checks the
            // path and throws if another kind of picture has claimed it.
            claim(path, "faces", "the face icons");
            add(_artist.faceSheet(path, cells));
        }
        for (const auto& [path, ids] : homeSheets) {
            claim(path, "home faces", "the home faces");
            std::vector<const people::Person*> list;
            for (int id : ids) list.push_back(&_people.at(id));
            add(_artist.homeFaces(path, list));
        }
        // _people was built from the same rows, so at(id) finds a row for each person.
        for (const auto& [id, person] : _people) {
            const std::string& path = _rows.people.at(id).raceFace;
            if (claim(path, "race face " + std::to_string(id), fmt::format("person {}", id)))
                add(_artist.raceFace(path, person));
        }
        std::map<int, const people::Person*> bySchool;
        // emplace keeps the first person met, so the lowest id stands for a school.
        for (const auto& [id, person] : _people) bySchool.emplace(person.school, &person);
        std::vector<const people::Person*> schools;
        for (const auto& [school, person] : bySchool) schools.push_back(person);
        if (claim(kBadges, "badges", "the school badges")) add(_artist.badges(kBadges, schools));
        return std::move(_pictures);
    }

private:
    const people::Person& who(const people::CardRow& card) const {
        auto found = _people.find(card.person);
        if (found == _people.end())
            throw PackError(fmt::format("master data: card {} is of person {}, who has no row", card.id, card.person));
        return found->second;
    }

    // True the first time `path` is asked for; a second ask by another owner is a fault.
    bool claim(const std::string& path, const std::string& owner, const std::string& by) {
        // The path becomes a file under the out folder, so an absolute path or one with ".." is
        // refused; "a..b.png" fails as well.
        if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos || !path.ends_with(".png"))
            throw PackError(fmt::format("master data: {} names the picture \"{}\", not a .png path", by, path));
        auto [at, fresh] = _owners.emplace(path, std::make_pair(owner, by));
        if (!fresh && at->second.first != owner)
            throw PackError(fmt::format("master data: {} and {} both name \"{}\" for different pictures",
                                        at->second.second, by, path));
        return fresh;
    }

    void add(Picture picture) { _pictures.push_back(std::move(picture)); }

    people::Artist _artist;
    const people::MasterRows& _rows;
    std::map<int, people::Person> _people;
    std::map<int, int> _balloons;                                        // cell to reaction type
    std::map<std::string, std::pair<std::string, std::string>> _owners;  // path to what it is and who asked
    std::map<std::pair<std::string, int>, int> _faceOwners;              // face sheet and cell to its card
    std::vector<Picture> _pictures;
};

}  // namespace

// Cut-in files enter `files` through the plan and pictures follow after rendering, so the sort is
// what brings the two into one path order.
std::vector<PeopleFile> buildPeople(const fs::path& content, const MasterFiles& master, unsigned jobs) {
    const fs::path folder = content / "people";
    const people::RunnerParts parts = people::readRunnerParts(folder / "runner.svg");
    const people::LookSources looks = people::readLooks(folder / "people.json", parts);
    const people::MasterRows rows = people::readMasterRows(master);

    std::vector<PeopleFile> files;
    std::vector<Picture> pictures = Plan(parts, looks, rows).pictures(files);
    renderPictures(pictures, jobs);
    for (Picture& picture : pictures)
        files.push_back({picture.path, std::move(picture.png), picture.width, picture.height, std::move(picture.cuts)});
    std::sort(files.begin(), files.end(), [](const PeopleFile& a, const PeopleFile& b) { return a.path < b.path; });
    return files;
}

void packPeople(const fs::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
                std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults) {
    std::error_code error;
    if (!fs::is_directory(content / "people", error)) return;
    // find, unlike [], does not create an empty "json" archive when there is none.
    auto json = archives.find("json");
    if (json == archives.end()) {
        // Without master data there is nothing to draw; its own fault says why.
        if (faults.empty())
            faults.push_back(fmt::format("{}: no master data to draw the cards from", (content / "people").string()));
        return;
    }
    std::vector<PeopleFile> files;
    try {
        // Nothing has been placed yet when this throws, so a fault leaves outputs and archives as
        // they were.
        files = buildPeople(content, json->second, jobs);
    } catch (const PackError& fault) {
        faults.push_back(fault.what());
        return;
    }
    std::vector<RenderedSheet> sheets;
    auto put = [&](const std::string& path, const std::string& bytes) {
        const bool fresh = outputs.emplace(path, bytes).second;
        if (!fresh) faults.push_back(fmt::format("{}: made both by a sheet and for the people", path));
        return fresh;
    };
    for (PeopleFile& file : files) {
        // An animation has no picture to show, so it goes to the package and skips the contact
        // sheets.
        if (file.path.ends_with(".ssbp")) {
            put("package/" + file.path, file.bytes);
            continue;
        }
        const std::size_t slash = file.path.find('/');
        if (slash == std::string::npos) {
            put("package/" + file.path, file.bytes);
        } else {
            const std::string archive = file.path.substr(0, slash);
            // The archive entry depends on the unpacked copy being accepted, so on a clash the
            // entry of the picture placed earlier is not overwritten.
            if (put(fmt::format("unpacked/{}/{}", archive, file.path), file.bytes))
                archives[archive][file.path] = file.bytes;
        }
        Sheet sheet;
        sheet.source = fs::path(file.path).replace_extension(".svg");
        sheet.width = file.width;
        sheet.height = file.height;
        sheet.cuts = std::move(file.cuts);
        sheets.push_back({std::move(sheet), std::move(file.bytes)});
    }
    std::map<std::string, std::string> contacts;
    addContactSheets(sheets, jobs, contacts, faults);
    for (auto& [path, bytes] : contacts) put(path, bytes);
}

}  // namespace pack
