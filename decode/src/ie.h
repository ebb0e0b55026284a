// Internal: the element body decoders of the element table.
#ifndef ZYMDECODE_IE_H
#define ZYMDECODE_IE_H

#include "bytes.h"

namespace zymdecode {

// These share one signature so that rows of kElements can point to them. The body starts after id
// and length, and the decoders add their fields under item.
void SsidElement(Item item, const Span &body);
// Serves ids 1 and 50.
void RatesElement(Item item, const Span &body);
void DsElement(Item item, const Span &body);
void TimElement(Item item, const Span &body);
void CountryElement(Item item, const Span &body);
void ExtCapElement(Item item, const Span &body);
void HtCapElement(Item item, const Span &body);
void HtOpElement(Item item, const Span &body);
void VhtCapElement(Item item, const Span &body);
void VhtOpElement(Item item, const Span &body);
void RsnElement(Item item, const Span &body);
void ExtensionElement(Item item, const Span &body);

}  // namespace zymdecode

#endif
