// Internal: the element body decoders of the element table.
#ifndef ZYMDECODE_IE_H
#define ZYMDECODE_IE_H

#include "bytes.h"

namespace zymdecode {

void SsidElement(Field &item, const Span &body);
void RatesElement(Field &item, const Span &body);
void DsElement(Field &item, const Span &body);
void TimElement(Field &item, const Span &body);
void CountryElement(Field &item, const Span &body);
void ExtCapElement(Field &item, const Span &body);
void HtCapElement(Field &item, const Span &body);
void HtOpElement(Field &item, const Span &body);
void VhtCapElement(Field &item, const Span &body);
void VhtOpElement(Field &item, const Span &body);
void RsnElement(Field &item, const Span &body);
void ExtensionElement(Field &item, const Span &body);

}  // namespace zymdecode

#endif
