/*
 * Gathers sheets, the font, master data and the other content in memory, as a map of output paths
 * to bytes and a map of archives, and then brings the out folder in line with them. The steps
 * share one list of faults, and a list that is not empty ends runPack with a PackError before its
 * writing starts. Order counts: packMasterData runs before packPeople, which reads
 * archives["json"], archives are written before their manifests, and stale files go last, when the
 * set of kept paths is complete.
 */
#include "Pack.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Albums.h"
#include "Animations.h"
#include "Archive.h"
#include "ContactSheet.h"
#include "Manifest.h"
#include "MasterData.h"
#include "People.h"
#include "Seed.h"
#include "Sheet.h"
#include "Stage.h"
#include "Synth.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPackageFolder = "package";

// Output path (relative to the out folder) to its bytes.
using Outputs = std::map<std::string, std::string>;

struct SheetSource {
    fs::path path;
    std::string name;         // file name without ".svg"
    std::string destination;  // "package" or an archive name
};

// Folder and sheet names become file names in the game and on the service.
bool isPlainName(const std::string& name) {
    // The ranges are compared directly, so the answer does not depend on the locale. An empty
    // name, a dot or a slash fails, which keeps "../x" out of the paths built from these names.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Directory iteration has no defined order. Sorting makes the order of sheets and faults, and
// which of two clashing sheets counts as the first, the same on each run.
std::vector<fs::path> sortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Looks exactly one folder deep. A missing sheets folder gives an empty list and no fault, and
// loose files or other extensions are passed over silently. A badly named folder or sheet is a
// fault but does not stop the scan, so one run lists them all.
std::vector<SheetSource> findSheets(const fs::path& content, std::vector<std::string>& faults) {
    std::vector<SheetSource> sheets;
    const fs::path root = content / "sheets";
    if (!fs::is_directory(root)) return sheets;
    for (const fs::path& folder : sortedEntries(root)) {
        if (!fs::is_directory(folder)) continue;
        const std::string destination = folder.filename().string();
        if (!isPlainName(destination)) {
            faults.push_back(
                fmt::format("{}: a sheet folder is named \"package\" or an archive name of letters, digits, "
                            "'_' and '-'",
                            folder.string()));
            continue;
        }
        for (const fs::path& file : sortedEntries(folder)) {
            if (file.extension() != ".svg") continue;
            std::string name = file.stem().string();
            if (!isPlainName(name)) {
                faults.push_back(fmt::format("{}: a sheet is named with letters, digits, '_' and '-'", file.string()));
                continue;
            }
            sheets.push_back({file, std::move(name), destination});
        }
    }
    return sheets;
}

// Renders every sheet on `jobs` threads; results keep the order of `sources`.
std::vector<RenderedSheet> renderAll(const std::vector<SheetSource>& sources, unsigned jobs,
                                     std::vector<std::string>& faults) {
    std::vector<RenderedSheet> rendered(sources.size());
    std::vector<std::string> errors(sources.size());
    // fetch_add hands each index to a single thread, so the writes to rendered[i] and errors[i]
    // need no lock.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < sources.size();) {
            try {
                rendered[i] = renderSheet(sources[i].path);
            } catch (const std::exception& error) {
                // An exception that left a thread's function would end the process, so its text is
                // kept in the sheet's own slot. The picture stays empty, which runPack takes as
                // the sign to skip the sheet.
                errors[i] = error.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than sheets: 8 jobs for 3 sheets become 3. The inner max keeps jobs at 1 for
    // an empty list.
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(sources.size(), 1)));
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread takes a share too, through its own call of work().
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    // Runs after the joins, so nothing else touches errors, and lists the faults in sheet order
    // whichever thread finished first.
    for (std::string& error : errors) {
        if (!error.empty()) faults.push_back(std::move(error));
    }
    return rendered;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError(fmt::format("{}: cannot read", path.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The one TrueType file of the font package, whatever it is called there.
fs::path findFont(const fs::path& folder, std::vector<std::string>& faults) {
    std::vector<fs::path> fonts;
    // With an error_code, a folder that cannot be examined counts as holding no font and ends in
    // the fault below, not in an exception.
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        for (const fs::path& file : sortedEntries(folder)) {
            if (file.extension() == ".ttf") fonts.push_back(file);
        }
    }
    if (fonts.size() != 1) {
        faults.push_back(
            fmt::format("{}: expected the one .ttf of the font package, found {}", folder.string(), fonts.size()));
        // The empty path tells runPack to skip the font; the fault just added stops the build
        // later.
        return {};
    }
    return fonts.front();
}

// Writes `bytes` unless the file already holds them, through a temporary
// file so that an interrupted build never leaves half a file.
bool writeIfChanged(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    // The size is compared first, so the old bytes are read only when the sizes agree. A file that
    // matches is not touched and not counted as written.
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) == bytes.size() && readFile(path) == bytes)
        return false;
    fs::create_directories(path.parent_path());
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system.
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail to reach the disk only at the flush, so it is checked before the
        // rename. The block's end closes the stream first.
        if (!out.flush()) throw PackError(fmt::format("{}: cannot write", path.string()));
    }
    fs::rename(temporary, path);
    return true;
}

// Removes what an earlier build wrote and this one did not, then empty folders.
int removeStale(const fs::path& out, const std::set<fs::path>& kept) {
    int removed = 0;
    // The sweep covers these three folders; anything else in the out folder is left alone.
    for (const char* area : {"package", "unpacked", "served"}) {
        const fs::path folder = out / area;
        if (!fs::is_directory(folder)) continue;
        // Files and folders are collected first and removed after the walk, so the iterator does
        // not run over entries that are being deleted.
        std::vector<fs::path> files, folders;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_directory()) {
                folders.push_back(entry.path());
            } else if (!kept.contains(entry.path())) {
                // The comparison is between paths as written, so `kept` has to be built from the
                // same `out` value that is walked here.
                files.push_back(entry.path());
            }
        }
        for (const fs::path& file : files) removed += fs::remove(file) ? 1 : 0;
        // Deepest first, so that a folder emptied by its children goes too.
        std::sort(folders.rbegin(), folders.rend());
        for (const fs::path& empty : folders) {
            if (fs::is_empty(empty)) fs::remove(empty);
        }
    }
    return removed;
}

}  // namespace

PackSummary runPack(const PackOptions& options) {
    std::vector<std::string> faults;
    const std::vector<SheetSource> sources = findSheets(options.content, faults);
    const fs::path font = findFont(options.fontDir, faults);
    std::vector<RenderedSheet> rendered = renderAll(sources, options.jobs, faults);

    // Where each picture goes: the package, or an archive's folder and entry.
    Outputs outputs;
    // Archive name to its entries. An entry's key repeats the folder: a.png for the archive face
    // is archives["face"]["face/a.png"], with a copy to look at in unpacked/face/face/a.png.
    std::map<std::string, ArchiveEntries> archives;
    std::map<std::string, fs::path> producer;  // output path to the sheet that makes it
    auto place = [&](const SheetSource& source, const std::string& destination, const std::string& png) {
        // findSheets has checked folder names, but the names in alsoIn come from inside a sheet
        // and are checked here for the first time.
        if (!isPlainName(destination)) {
            faults.push_back(fmt::format("{}: data-also names \"{}\", not \"package\" or an archive name",
                                         source.path.string(), destination));
            return;
        }
        const std::string file = source.name + ".png";
        const std::string path = destination == kPackageFolder ? fmt::format("{}/{}", kPackageFolder, file)
                                                               : fmt::format("unpacked/{0}/{0}/{1}", destination, file);
        // The first sheet to claim a path keeps it. A later one adds a fault that names both and
        // reaches neither outputs nor archives.
        auto [at, fresh] = producer.emplace(path, source.path);
        if (!fresh) {
            faults.push_back(fmt::format("{}: {} is also made by {}", source.path.string(), path, at->second.string()));
            return;
        }
        outputs[path] = png;
        if (destination != kPackageFolder) archives[destination][fmt::format("{}/{}", destination, file)] = png;
    };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (rendered[i].png.empty()) continue;  // its fault is already listed
        place(sources[i], sources[i].destination, rendered[i].png);
        for (const std::string& also : rendered[i].sheet.alsoIn) place(sources[i], also, rendered[i].png);
    }
    addContactSheets(rendered, options.jobs, outputs, faults);
    if (!font.empty()) outputs[fmt::format("{}/{}", kPackageFolder, kFontPath)] = readFile(font);
    packMasterData(options.content, outputs, archives, faults);
    packPeople(options.content, options.jobs, outputs, archives, faults);
    packAlbums(options.content, options.jobs, outputs, archives, faults);
    packStage(options.content, options.jobs, outputs, archives, faults);
    packSeed(options.content, outputs, archives, faults);
    addSounds(options.content, options.jobs, outputs, faults);
    addAnimations(options.content, rendered, outputs, faults);

    // This gate separates gathering from writing. The message starts "1 fault in the content:" or
    // "2 faults in the content:" and gives each fault an indented line.
    if (!faults.empty()) {
        std::string message = fmt::format("{} fault{} in the content:", faults.size(), faults.size() == 1 ? "" : "s");
        for (const std::string& fault : faults) message += "\n  " + fault;
        throw PackError(message);
    }

    PackSummary summary;
    summary.sheets = static_cast<int>(sources.size());
    // Takes in every target, changed or not, because removeStale deletes whatever is absent from
    // this set.
    std::set<fs::path> kept;
    for (const auto& [path, bytes] : outputs) {
        const fs::path target = options.out / path;
        summary.filesWritten += writeIfChanged(target, bytes) ? 1 : 0;
        kept.insert(target);
    }
    for (const auto& [name, entries] : archives) {
        const fs::path target = options.out / "served" / "data" / name;
        summary.archivesWritten += writeArchive(target, entries, options.password) ? 1 : 0;
        kept.insert(target);
    }
    // The manifests digest the archives just written.
    for (const auto& [path, bytes] : manifestFiles(options.out, archives)) {
        summary.filesWritten += writeIfChanged(options.out / path, bytes) ? 1 : 0;
        kept.insert(options.out / path);
    }
    summary.filesRemoved = removeStale(options.out, kept);
    return summary;
}

}  // namespace pack
