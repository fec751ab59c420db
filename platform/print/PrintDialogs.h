// Printing on a printer from a window: the application's printer settings,
// the print dialog and the print preview. The print job (PrintJob.h) only
// draws and reports; what the user is asked, the window asks through these
// (Qt PrintSupport and Widgets), so that tools that write PDF files need
// neither.
#pragma once
#include <string>

#include "print/PrintJob.h"

class QPrinter;

namespace plat {

// The application's printer settings (the default printer), kept for the
// program's lifetime.
QPrinter& DefaultPrinter();
// Writes paper and orientation into the printer settings.
void ApplyPageSetup(QPrinter& printer, const PageSetup& setup);

// Counts the job's pages on the printer's current page (a layout pass).
int CountPages(PrintJob& job, QPrinter& printer);

// Print: the print dialog (through the prompt service) for `printer`, then
// the chosen pages. False when the dialog was cancelled. pdfFile (when not
// empty) is the file the dialog proposes for printing to a PDF file.
bool PrintWithDialog(PrintJob& job, QPrinter& printer, const std::string& pdfFile = {});
// Print preview: a window (through the prompt service) that draws the job's
// pages on the printer's paper and can print them (its print dialog proposes
// pdfFile as PrintWithDialog's does).
void ShowPrintPreview(PrintJob& job, QPrinter& printer, const std::string& pdfFile = {});

}  // namespace plat
