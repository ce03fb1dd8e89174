#include "ContactSheet.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace pack {

namespace {

constexpr int kSquare = 8;           // of the checkerboard, in pixels
constexpr double kLabelSize = 10;    // of the names, in pixels
constexpr double kLabelPadding = 2;  // around a name, on its plate
constexpr int kThickFromSide = 12;   // cuts at least this wide and tall get a 2 pixel outline

struct Rgb {
    double r, g, b;
};
// Strong colours that stand out from the flat palette of the art and from
// each other; neighbouring cuts, which come one after another, differ.
constexpr Rgb kOutlineColours[] = {{0.90, 0.05, 0.55}, {0.00, 0.55, 0.90}, {0.95, 0.45, 0.00},
                                   {0.10, 0.65, 0.15}, {0.55, 0.15, 0.85}, {0.85, 0.10, 0.10}};

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDestroy {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

std::string sheetName(const RenderedSheet& sheet) { return sheet.sheet.source.stem().string(); }

Surface decodePng(const std::string& png) {
    struct Reader {
        const std::string* bytes;
        std::size_t at;
    } reader{&png, 0};
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes->data() + r->at, length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    return Surface(cairo_image_surface_create_from_png_stream(read, &reader));
}

// A two-by-two tile of light and lighter squares, repeated over the sheet.
void paintCheckerboard(cairo_t* cr) {
    Surface tile(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * kSquare, 2 * kSquare));
    {
        Context tc(cairo_create(tile.get()));
        cairo_set_source_rgb(tc.get(), 1, 1, 1);
        cairo_paint(tc.get());
        cairo_set_source_rgb(tc.get(), 0.8, 0.8, 0.8);
        cairo_rectangle(tc.get(), 0, 0, kSquare, kSquare);
        cairo_rectangle(tc.get(), kSquare, kSquare, kSquare, kSquare);
        cairo_fill(tc.get());
    }
    std::unique_ptr<cairo_pattern_t, PatternDestroy> pattern(cairo_pattern_create_for_surface(tile.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern.get());
    cairo_paint(cr);
}

void outlineCut(cairo_t* cr, const Cut& cut, const Rgb& colour) {
    // The line lies inside the cut, on whole pixels, so that it marks the
    // cut's own edge and not its neighbour's.
    const double line = cut.width >= kThickFromSide && cut.height >= kThickFromSide ? 2 : 1;
    cairo_set_line_width(cr, line);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_rectangle(cr, cut.x + line / 2, cut.y + line / 2, std::max(0.0, cut.width - line),
                    std::max(0.0, cut.height - line));
    cairo_stroke(cr);
}

// The name on a plate of the outline's colour, in the cut's top left
// corner, moved left where it would run off the sheet.
void labelCut(cairo_t* cr, const Cut& cut, const Rgb& colour, int sheetWidth) {
    cairo_text_extents_t text;
    cairo_text_extents(cr, cut.name.c_str(), &text);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    const double width = text.x_advance + 2 * kLabelPadding;
    const double height = font.ascent + font.descent + 2 * kLabelPadding;
    const double x = std::max(0.0, std::min<double>(cut.x, sheetWidth - width));
    const double y = cut.y;
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.85);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + kLabelPadding, y + kLabelPadding + font.ascent);
    cairo_show_text(cr, cut.name.c_str());
}

// The contact sheet of one rendered sheet, as a PNG. Throws PackError.
std::string drawContactSheet(const RenderedSheet& rendered) {
    const Sheet& sheet = rendered.sheet;
    const std::string file = sheet.source.string();
    Surface picture = decodePng(rendered.png);
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
        throw PackError(fmt::format("{}: the rendered sheet does not decode", file));
    // Opaque: the checkerboard covers every pixel.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheet.width, sheet.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PackError(fmt::format("{}: cannot make a {} x {} contact sheet", file, sheet.width, sheet.height));
    {
        Context cr(cairo_create(surface.get()));
        paintCheckerboard(cr.get());
        cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
        cairo_paint(cr.get());

        for (std::size_t i = 0; i < sheet.cuts.size(); ++i)
            outlineCut(cr.get(), sheet.cuts[i], kOutlineColours[i % std::size(kOutlineColours)]);
        // Names go over every outline, so that a neighbour's line never hides one.
        cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr.get(), kLabelSize);
        for (std::size_t i = 0; i < sheet.cuts.size(); ++i)
            labelCut(cr.get(), sheet.cuts[i], kOutlineColours[i % std::size(kOutlineColours)], sheet.width);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            throw PackError(fmt::format("{}: cannot draw the contact sheet: {}", file,
                                        cairo_status_to_string(cairo_status(cr.get()))));
    }
    cairo_surface_flush(surface.get());
    return encodePng(surface.get(), file);
}

}  // namespace

void addContactSheets(const std::vector<RenderedSheet>& sheets, unsigned jobs,
                      std::map<std::string, std::string>& outputs, std::vector<std::string>& faults) {
    std::vector<const RenderedSheet*> drawn;
    std::map<std::string, const RenderedSheet*> byName;
    for (const RenderedSheet& sheet : sheets) {
        if (sheet.png.empty()) continue;
        auto [at, fresh] = byName.emplace(sheetName(sheet), &sheet);
        if (!fresh) {
            faults.push_back(fmt::format("{}: another sheet of this name, {}, would share its contact sheet",
                                         sheet.sheet.source.string(), at->second->sheet.source.string()));
            continue;
        }
        drawn.push_back(&sheet);
    }

    std::vector<std::string> pngs(drawn.size()), errors(drawn.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < drawn.size();) {
            try {
                pngs[i] = drawContactSheet(*drawn[i]);
            } catch (const std::exception& error) {
                errors[i] = error.what();
            }
        }
    };
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(drawn.size(), 1)));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!errors[i].empty())
            faults.push_back(std::move(errors[i]));
        else
            outputs[fmt::format("unpacked/contact/{}.png", sheetName(*drawn[i]))] = std::move(pngs[i]);
    }
}

}  // namespace pack
