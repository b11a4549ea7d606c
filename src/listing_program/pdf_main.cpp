// ponder-listing-pdf: the PDF pages of `ponder-listing --pdf`, which runs this
// program with its own command line; a program of its own so that only PDF
// output loads cairo.

#include <cstdio>
#include <string>

#include "hosts/posix/standard_descriptors.h"
#include "listing/blank_pages.h"
#include "listing/pdf/pdf_renderer.h"
#include "listing_program/listing_files.h"
#include "listing_program/messages.h"
#include "listing_program/options.h"
#include "listing_program/output.h"

using namespace ponder::listing;

int main(int argc, char** argv) {
  if (auto closed = ponder::openClosedStandardDescriptors(); !closed.unfilled.empty()) {
    complain(closed.unfilled);
    return 1;
  }
  Options options = parseOptions(argc, argv);
  if (options.format != Format::kPdf) {
    std::fputs("ponder-listing-pdf: writes only --pdf; ponder-listing does the rest\n", stderr);
    return 2;
  }
  // Checked before the constructor below opens or creates anything.
  refuseInputAsOutput(options);
  Output output(options.output);
  if (output.isTerminal()) {
    complain("will not write PDF to a terminal; give a file with -o OUT");
    return 2;
  }
  bool allRead = true;
  bool made = true;
  try {
    // Lives inside the try block so that it is destroyed before output, whose stream it writes to,
    // is closed or discarded.
    PdfRenderer renderer(output.file(), options.paper);
    BlankPageRuns blankRuns(renderer);
    allRead = readFiles(options.files, blankRuns, &blankRuns);
    renderer.finish();
  } catch (const PdfError& error) {
    complain(output.name() + ": " + error.what());
    made = false;
  }
  releaseSharedFontData();
  if (!made) {
    output.discard();
    return 1;
  }
  // Some input was not read although the PDF was finished: a temporary file is dropped, while a
  // stream is flushed and keeps its pages.
  if (!allRead) {
    output.closeIncomplete();
    return 1;
  }
  // On failure this ends the program itself with status 1, so 0 is returned only once the output
  // is complete.
  output.close();
  return 0;
}
