/*
 * Turns SVG files and SVG text into PNG bytes. A sheet is parsed twice: GMarkup collects the cuts
 * and the root's extra destinations into a Sheet, then librsvg gives the size and draws on a cairo
 * surface, which encodePng writes to a string. The size has to be known before the cuts can be
 * tested against it, and both are settled before anything is drawn. Text already in memory takes
 * the shorter way through renderSvg, and a piece library is checked and cut up as text without
 * being drawn. Faults leave as PackError.
 */
#include "Sheet.h"

#include <cairo.h>
#include <fmt/format.h>
#include <glib.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace pack {
namespace fs = std::filesystem;

namespace {

// Larger sheets than this are a slip, not a picture a phone can load.
constexpr int kMaxSide = 8192;

// The three deleters let unique_ptr release the C objects when a PackError is thrown halfway
// through a render.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Takes the message out of a GError and frees it.
std::string takeMessage(GError* error) {
    // The text belongs to the GError, so it is copied before the error is freed.
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

// GMarkup hands over names with their prefix, so "svg:g" has to become "g" before it is compared.
std::string_view localName(std::string_view element) {
    std::size_t colon = element.rfind(':');
    return colon == std::string_view::npos ? element : element.substr(colon + 1);
}

// "x y w h": four whole, non-negative numbers between spaces or commas.
bool parseRectangle(std::string_view text, Cut& cut) {
    // The cut is written after all four numbers have passed, so a refused text leaves it as it
    // was. "0 0 640,864" is accepted; three numbers fail at the final count and a fifth fails as
    // soon as it starts.
    int values[4];
    int count = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
        if (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        if (count == 4) return false;
        // from_chars reports a number too large for int as an error, and it stops at the first
        // character that is not a digit. The test on that next character is what refuses "12px"
        // and "1.5".
        auto [next, error] = std::from_chars(p, end, values[count]);
        if (error != std::errc() || values[count] < 0) return false;
        if (next < end && !(*next == ' ' || *next == ',' || *next == '\t' || *next == '\n' || *next == '\r'))
            return false;
        ++count;
        p = next;
    }
    if (count != 4) return false;
    cut.x = values[0];
    cut.y = values[1];
    cut.width = values[2];
    cut.height = values[3];
    return true;
}

// Separators in a row give no empty words: "a, b" yields "a" and "b". A start past the end of the
// text ends the loop.
std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \t\n\r,", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// What the markup says beyond what the renderer needs: the cuts and the
// root's extra destinations. Faults are gathered, the first one is thrown.
struct MarkupScan {
    std::string file;
    // Number of open elements. The root sees 1, because the count goes up before it is tested.
    int depth = 0;
    bool sawRoot = false;
    bool hasWidth = false, hasHeight = false;  // the renderer takes a missing side as 100 %
    Sheet* sheet = nullptr;
    // Empty as long as the markup is in order; once set, later elements are skipped and the first
    // message stands.
    std::string fault;

    void element(std::string_view name, const gchar** names, const gchar** values) {
        // Raised ahead of the early return, since the end handler lowers it for each element
        // whether or not a fault was found.
        ++depth;
        if (!fault.empty()) return;
        const char* id = nullptr;
        const char* cutText = nullptr;
        const char* also = nullptr;
        // The two arrays run in parallel and end with a null name. Their strings last no longer
        // than this call, so what is kept goes into std::string.
        for (int i = 0; names[i]; ++i) {
            std::string_view attribute = names[i];
            if (attribute == "id") id = values[i];
            if (attribute == "data-cut") cutText = values[i];
            if (attribute == "data-also") also = values[i];
            if (depth == 1 && attribute == "width") hasWidth = true;
            if (depth == 1 && attribute == "height") hasHeight = true;
        }
        if (depth == 1) {
            sawRoot = true;
            if (localName(name) != "svg") {
                fault = fmt::format("{}: the root element is <{}>, not <svg>", file, name);
                return;
            }
            if (also) sheet->alsoIn = splitWords(also);
        }
        if (!cutText) return;
        if (localName(name) != "g") {
            fault = fmt::format("{}: data-cut on <{}>{}; only groups carry cuts", file, name,
                                id ? fmt::format(" id=\"{}\"", id) : std::string());
            return;
        }
        if (!id || !*id) {
            fault = fmt::format("{}: a group with data-cut=\"{}\" has no id", file, cutText);
            return;
        }
        // Whether the rectangle fits is left to checkCuts, because the sheet's size is not known
        // during the scan. Cuts are kept in the order of their start tags, an outer group before
        // one nested in it.
        Cut cut;
        cut.name = id;
        if (!parseRectangle(cutText, cut)) {
            fault =
                fmt::format("{}: cut \"{}\": data-cut=\"{}\" is not four whole numbers \"x y w h\"", file, id, cutText);
            return;
        }
        sheet->cuts.push_back(std::move(cut));
    }
};

void scanMarkup(const std::string& text, const std::string& file, Sheet& sheet) {
    // The values follow the order of the fields in MarkupScan; a field added in the middle shifts
    // them.
    MarkupScan scan{file, 0, false, false, false, &sheet, {}};
    GMarkupParser parser{};
    // The handlers are plain C callbacks, so the scan travels as the user data. They store a fault
    // instead of throwing it, because an exception must not unwind through GLib's C frames.
    parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values,
                              gpointer data,
                              GError**) { static_cast<MarkupScan*>(data)->element(name, names, values); };
    parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        --static_cast<MarkupScan*>(data)->depth;
    };
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, &scan, nullptr);
    GError* error = nullptr;
    // The second call runs after a successful first one and catches a document that stops with
    // elements still open.
    bool ok = g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()), &error) &&
              g_markup_parse_context_end_parse(context, &error);
    // Freed before the checks below, each of which can leave by throwing.
    g_markup_parse_context_free(context);
    if (!ok) throw PackError(fmt::format("{}: does not parse: {}", file, takeMessage(error)));
    if (!scan.fault.empty()) throw PackError(scan.fault);
    if (!scan.sawRoot) throw PackError(fmt::format("{}: no <svg> element", file));
    // Tested here since the renderer would hide a missing side behind its default.
    if (!scan.hasWidth) throw PackError(fmt::format("{}: the <svg> has no width", file));
    if (!scan.hasHeight) throw PackError(fmt::format("{}: the <svg> has no height", file));
}

// The sheet's size: width and height in pixels, whole numbers.
int sideInPixels(const std::string& file, const char* what, gboolean has, const RsvgLength& length) {
    if (!has) throw PackError(fmt::format("{}: the <svg> has no {}", file, what));
    if (length.unit != RSVG_UNIT_PX)
        throw PackError(fmt::format("{}: the {} of the <svg> must be in pixels", file, what));
    double value = length.length;
    // The negated range test also refuses NaN, and it comes before the cast so that the value is
    // known to fit an int. 640 passes; 640.5 fails because its floor is 640.
    if (!(value >= 1 && value <= kMaxSide) || std::floor(value) != value)
        throw PackError(fmt::format("{}: the {} of the <svg> is {}, not a whole number of pixels from 1 to {}", file,
                                    what, value, kMaxSide));
    return static_cast<int>(value);
}

// Needs the sheet's width and height to be set already.
void checkCuts(const std::string& file, const Sheet& sheet) {
    std::set<std::string> names;
    for (const Cut& cut : sheet.cuts) {
        if (!names.insert(cut.name).second)
            throw PackError(fmt::format("{}: cut \"{}\" appears twice", file, cut.name));
        // The cut's side is taken from the sheet's instead of being added to x, so large numbers
        // cannot overflow. On a sheet 640 wide, a cut 50 wide may start at 590 at most; with x =
        // 600 the test 600 <= 590 fails.
        bool inside =
            cut.width > 0 && cut.height > 0 && cut.x <= sheet.width - cut.width && cut.y <= sheet.height - cut.height;
        if (!inside)
            throw PackError(fmt::format("{}: cut \"{}\" ({} {} {} {}) does not lie inside the {} x {} sheet", file,
                                        cut.name, cut.x, cut.y, cut.width, cut.height, sheet.width, sheet.height));
    }
}

// Binary mode keeps the bytes as they are on disk. An empty file gives an empty string, which the
// parser then refuses.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError(fmt::format("{}: cannot read", path.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Draws a parsed SVG at its size and encodes it.
std::string renderHandle(RsvgHandle* handle, int width, int height, const std::string& name) {
    // A new ARGB32 surface starts fully transparent, which gives the PNG its background. Cairo
    // returns a surface object even on failure, so the status is tested and not the pointer.
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PackError(fmt::format("{}: cannot make a {} x {} surface", name, width, height));
    {
        // The inner block ends the context's life before the surface is flushed and read.
        std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
        RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        GError* error = nullptr;
        if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &error))
            throw PackError(fmt::format("{}: cannot render: {}", name, takeMessage(error)));
        // A cairo context keeps its first error, so one look after drawing covers all the calls
        // librsvg made on it.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            throw PackError(fmt::format("{}: cannot render: {}", name, cairo_status_to_string(cairo_status(cr.get()))));
    }
    cairo_surface_flush(surface.get());
    return encodePng(surface.get(), name);
}

}  // namespace

// Cairo delivers the file in chunks, which the callback appends to the string behind the closure
// pointer. The surface stays the caller's.
std::string encodePng(cairo_surface_t* surface, const std::string& name) {
    std::string png;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, append, &png);
    if (status != CAIRO_STATUS_SUCCESS)
        throw PackError(fmt::format("{}: cannot encode the PNG: {}", name, cairo_status_to_string(status)));
    return png;
}

// The drawing is fitted into the width and height given here, whatever size its own root states.
// It is parsed from memory with no base file, so relative links to other files have nothing to
// resolve against.
std::string renderSvg(std::string_view svg, int width, int height, const std::string& name) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) throw PackError(fmt::format("{}: the drawing does not parse: {}", name, takeMessage(error)));
    // At 96 dpi an inch is 96 pixels, so lengths in points or millimetres come out at their CSS
    // size, the same as in renderSheet.
    rsvg_handle_set_dpi(handle.get(), 96);
    return renderHandle(handle.get(), width, height, name);
}

PieceLibrary readPieceLibrary(const std::filesystem::path& svg) {
    PieceLibrary props;
    props.file = svg;
    const std::string file = svg.string();
    const std::string raw = readText(svg);
    // A parser without handlers collects nothing; this pass merely proves that the text is well
    // formed before the plain searches below rely on it.
    GMarkupParser parser{};
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, nullptr, nullptr);
    GError* error = nullptr;
    const bool ok = g_markup_parse_context_parse(context, raw.data(), static_cast<gssize>(raw.size()), &error) &&
                    g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    if (!ok) {
        const std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw PackError(fmt::format("{}: does not parse: {}", file, message));
    }
    // Comments may mention <defs> and ids; they are blanked before looking.
    std::string text = raw;
    // Overwrites a comment with as many spaces. In "a<!--b-->c" the opening is at 1 and the
    // closing at 6, so positions 1 to 8 are blanked and the search goes on at 9. Without a closing
    // mark the blanking runs to the end of the text.
    for (std::size_t at = 0; (at = text.find("<!--", at)) != std::string::npos;) {
        const std::size_t end = std::min(text.find("-->", at), text.size() - 3) + 3;
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        at = end;
    }
    // The opening tag must be exactly <defs>, without attributes. A further "<defs" after it and
    // before the last closing tag means a second block and is refused.
    const std::size_t open = text.find("<defs>"), close = text.rfind("</defs>");
    if (open == std::string::npos || close == std::string::npos || text.find("<defs", open + 1) < close)
        throw PackError(fmt::format("{}: the pieces go in one <defs>", file));
    props.defs = text.substr(open + 6, close - open - 6);
    // Joins the style texts in document order; looking for '>' first steps over the tag's
    // attributes.
    for (std::size_t at = 0; (at = text.find("<style", at)) != std::string::npos;) {
        const std::size_t body = text.find('>', at) + 1, end = text.find("</style>", body);
        if (end == std::string::npos) break;
        props.style += text.substr(body, end - body);
        at = end;
    }
    // An id counts when white space stands before it, so data-id="..." is passed over. The step of
    // 4 is the length of id=" and puts the position on the first character of the value.
    for (std::size_t at = 0; (at = props.defs.find("id=\"", at)) != std::string::npos;) {
        const bool attribute = at > 0 && std::isspace(static_cast<unsigned char>(props.defs[at - 1]));
        at += 4;
        const std::size_t end = props.defs.find('"', at);
        if (!attribute) continue;
        const std::string id = props.defs.substr(at, end - at);
        // The leading underscore is reserved for ids added around the pieces, such as "_column" in
        // the stage pictures, so the two cannot collide.
        if (id.empty() || id.front() == '_')
            throw PackError(
                fmt::format("{}: the id \"{}\" is empty or starts with '_', which the build keeps", file, id));
        if (!props.ids.insert(id).second) throw PackError(fmt::format("{}: the id \"{}\" appears twice", file, id));
        at = end;
    }
    return props;
}

RenderedSheet renderSheet(const fs::path& svg) {
    const std::string file = svg.string();
    RenderedSheet result;
    Sheet& sheet = result.sheet;
    sheet.source = svg;
    const std::string text = readText(svg);
    // Runs before librsvg, which reports neither the data attributes nor the cuts.
    scanMarkup(text, file, sheet);

    GError* error = nullptr;
    // Loaded by path and not from the text already read, so that links relative to the sheet's
    // folder can be resolved.
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(file.c_str(), &error));
    if (!handle) throw PackError(fmt::format("{}: does not parse: {}", file, takeMessage(error)));
    rsvg_handle_set_dpi(handle.get(), 96);

    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    sheet.width = sideInPixels(file, "width", hasWidth, width);
    sheet.height = sideInPixels(file, "height", hasHeight, height);
    checkCuts(file, sheet);
    result.png = renderHandle(handle.get(), sheet.width, sheet.height, file);
    return result;
}

}  // namespace pack
