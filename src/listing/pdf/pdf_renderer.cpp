#include "listing/pdf/pdf_renderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "listing/sheet.h"
#include "platform/utf8.h"

namespace ponder::listing {
namespace {

// The baseline within a line of 1/6 inch.
constexpr double kBaseline = 9.3;
// The printer's second strikes. Emphasised text is drawn in the bold face
// and struck again half a dot to the right, so that it reads as bold at a
// glance, as an emphasised line does from a dot-matrix printer; double-struck
// text is struck again a fraction of a dot lower.
constexpr double kEmphasisOffset = 72.0 / 240;
constexpr double kDoubleStrikeOffset = 72.0 / 216;
constexpr double kItalicSlant = 0.2;

// The monospace face fontconfig offers, preferably DejaVu Sans Mono, in its
// regular or its bold weight.
cairo_font_face_t* monospaceFace(bool bold) {
  if (!FcInit()) throw PdfError("fontconfig could not be initialised");
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  int spacing = 0;
  if (!match || FcPatternGetInteger(match, FC_SPACING, 0, &spacing) != FcResultMatch ||
      spacing != FC_MONO) {
    if (match) FcPatternDestroy(match);
    throw PdfError("no monospace font found through fontconfig (install fonts-dejavu-core)");
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    throw PdfError("the monospace font could not be loaded");
  }
  return face;
}

}  // namespace

struct PdfRenderer::Cairo {
  std::FILE* out = nullptr;
  // Why writing the document failed, 0 while it has not: cairo keeps a write
  // error to itself once its stream has seen it.
  int writeError = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_font_face_t* faces[2] = {nullptr, nullptr};  // regular, bold
  std::vector<cairo_glyph_t> glyphs;
  std::unordered_map<char32_t, unsigned long> glyphIndex[2];
  std::string one;  // one character as UTF-8

  ~Cairo() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    for (cairo_font_face_t* face : faces)
      if (face) cairo_font_face_destroy(face);
  }

  static cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Cairo*>(closure);
    if (self->writeError == 0 && std::fwrite(data, 1, length, self->out) == length)
      return CAIRO_STATUS_SUCCESS;
    if (self->writeError == 0) self->writeError = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
  }

  void check(const char* what) const {
    if (writeError != 0) throw PdfError(std::string(what) + ": " + std::strerror(writeError));
    cairo_status_t status = cairo_status(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS)
      throw PdfError(std::string(what) + ": " + cairo_status_to_string(status));
  }

  // The glyph of `c` in the face that is set, faces[bold].
  unsigned long glyphFor(char32_t c, bool bold) {
    auto found = glyphIndex[bold].find(c);
    if (found != glyphIndex[bold].end()) return found->second;
    one.clear();
    appendUtf8(one, c);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_glyph_t* found_glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, one.data(), static_cast<int>(one.size()),
                                         &found_glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0)
      index = found_glyphs[0].index;
    cairo_glyph_free(found_glyphs);
    glyphIndex[bold].emplace(c, index);
    return index;
  }
};

PdfRenderer::PdfRenderer(std::FILE* out, Paper paper) : cairo_(new Cairo), paper_(paper) {
  cairo_->faces[0] = monospaceFace(false);
  cairo_->faces[1] = monospaceFace(true);
  cairo_->out = out;
  cairo_->surface = cairo_pdf_surface_create_for_stream(Cairo::writeTo, cairo_.get(), kSheetWidth,
                                                        kDefaultPageLength * kPointsPerUnitY);
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_->check("the PDF could not be started");
  cairo_set_font_face(cairo_->cr, cairo_->faces[0]);
}

PdfRenderer::~PdfRenderer() = default;

void PdfRenderer::page(const Page& page) {
  title_.page(page);
  cairo_t* cr = cairo_->cr;
  const double height = page.length * kPointsPerUnitY;
  const double margin = page.topMargin() * kPointsPerUnitY;
  cairo_pdf_surface_set_size(cairo_->surface, kSheetWidth, height);

  if (paper_ == Paper::kGreenbar) {
    // The stripes run with the printed lines, from above the sheet's edge.
    cairo_set_source_rgb(cr, 0.84, 0.92, 0.82);
    for (double top = std::fmod(margin, 2 * kBandHeight) - 2 * kBandHeight; top < height;
         top += 2 * kBandHeight)
      cairo_rectangle(cr, 0, top, kSheetWidth, kBandHeight);
    cairo_fill(cr);
  }

  cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
  for (const Line& line : page.lines) {
    const double baseline = margin + line.y * kPointsPerUnitY + kBaseline;
    for (std::uint32_t i = line.spanBegin; i < line.spanEnd; ++i) {
      const Span& span = page.spans[i];
      const double left = kPdfTextLeft + span.x * kPointsPerUnitX;
      const double step = span.advance * kPointsPerUnitX;

      const bool bold = (span.style & kEmphasised) != 0;
      cairo_set_font_face(cr, cairo_->faces[bold]);
      cairo_matrix_t matrix;
      cairo_matrix_init(&matrix, kFontSize * span.advance / kPicaAdvance, 0,
                        (span.style & kItalic) ? -kItalicSlant * kFontSize : 0, kFontSize, 0, 0);
      cairo_set_font_matrix(cr, &matrix);

      auto& glyphs = cairo_->glyphs;
      glyphs.clear();
      double x = left;
      forEachUtf8Character(page.textOf(span), [&](char32_t c) {
        if (c != ' ') glyphs.push_back(cairo_glyph_t{cairo_->glyphFor(c, bold), x, baseline});
        x += step;
      });
      if (!glyphs.empty()) {
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        // The second strike overlaps the first so closely that text
        // extraction (poppler's, for one) takes it for bold and reads it once.
        auto strikeAgain = [&](double dx, double dy) {
          for (auto& g : glyphs) {
            g.x += dx;
            g.y += dy;
          }
          cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        };
        if (span.style & kEmphasised) strikeAgain(kEmphasisOffset, 0);
        if (span.style & kDoubleStrike) strikeAgain(0, kDoubleStrikeOffset);
      }
      if (span.style & kUnderline) {
        cairo_rectangle(cr, left, baseline + 1.6, span.cells * step, 0.7);
        cairo_fill(cr);
      }
    }
  }
  cairo_show_page(cr);
  ++pages_;
  cairo_->check("the PDF page could not be drawn");
}

void PdfRenderer::finish() {
  if (finished_) return;
  finished_ = true;
  const std::string title = title_.title();
  cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_CREATOR,
                                 "ponder-listing " PONDER_VERSION);
  cairo_surface_finish(cairo_->surface);
  cairo_->check("the PDF could not be written");
}

void releaseSharedFontData() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace ponder::listing
