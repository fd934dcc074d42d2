#pragma once

struct PricingDocument;

// Makes the side documents known to the program: the work statement as the page window
// "TFormVykaz" (page 105 of a report job) and the painter of the statement, the invoice and the
// offer for the print modes 4, 5 and 6. Called once at program start, before a job is opened.
void RegisterDocumentPages();

// What the pricing printout reads of the open statement window and invoice window; empty rows
// when no statement is open.
PricingDocument PricingDocumentOfOpenWindows();
