// The promissory note's reference and notes, kept in one stored text: encode then decode gives the
// pair back, and any stored text (typed before the markers existed, or damaged) decodes to a pair
// that survives another round trip.

#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [reference, notes] = fuzz::twoTexts(data, size);
    const QString stored = PromissoryNoteText::encode(reference, notes);
    const PromissoryNoteText back = PromissoryNoteText::decode(stored);
    FUZZ_CHECK(back.reference == reference.trimmed(),
        QStringLiteral("reference «%1» came back as «%2»").arg(reference, back.reference));
    FUZZ_CHECK(
        back.notes == notes.trimmed(), QStringLiteral("notes «%1» came back as «%2»").arg(notes, back.notes));

    // The whole input as a stored text.
    const QString any = fuzz::text(data, size);
    const PromissoryNoteText read = PromissoryNoteText::decode(any);
    FUZZ_CHECK(read.reference == read.reference.trimmed() && read.notes == read.notes.trimmed(), any);
    const PromissoryNoteText again
        = PromissoryNoteText::decode(PromissoryNoteText::encode(read.reference, read.notes));
    FUZZ_CHECK(again == read, QStringLiteral("«%1» is not stable").arg(any));
    return 0;
}
