/*
 * Re-masks a field's text after an edit. `reformat` wraps both texts as field values and picks the
 * formatter for the current kind; that formatter passes only the new text to BrazilianMasks and
 * wraps the result through `_value`. `mask` takes the same path, so shown and typed text agree.
 */
#include "core/input/brazilian_input_formatters.h"

#include "core/input/brazilian_masks.h"

TextFieldValue BrazilianInputFormatter::_value(const QString &text)
{
    // Both selection ends share this position, so nothing is selected: "12345-6" puts the caret at
    // 7.
    const int end = int(text.size());
    return TextFieldValue{text, end, end};
}

TextFieldValue CpfCnpjInputFormatter::formatEditUpdate(const TextFieldValue &, const TextFieldValue &newValue)
{
    return _value(BrazilianMasks::document(newValue.text));
}

TextFieldValue BrazilianPhoneInputFormatter::formatEditUpdate(
    const TextFieldValue &, const TextFieldValue &newValue)
{
    return _value(BrazilianMasks::phone(newValue.text));
}

TextFieldValue BrazilianPostalCodeInputFormatter::formatEditUpdate(
    const TextFieldValue &, const TextFieldValue &newValue)
{
    return _value(BrazilianMasks::postalCode(newValue.text));
}

BrazilianInputMask::BrazilianInputMask(QObject *parent)
    : QObject(parent)
{ }

void BrazilianInputMask::setKind(Kind kind)
{
    // Setting the same kind again emits nothing, so bindings are not re-evaluated needlessly.
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

TextFieldValue BrazilianInputMask::reformat(const QString &oldText, const QString &newText) const
{
    // A QML field reports only its texts; the hooks do not look at the selection.
    const TextFieldValue before{oldText, int(oldText.size()), int(oldText.size())};
    const TextFieldValue after{newText, int(newText.size()), int(newText.size())};
    switch (m_kind) {
    case Kind::Document:
        return CpfCnpjInputFormatter::formatEditUpdate(before, after);
    case Kind::Phone:
        return BrazilianPhoneInputFormatter::formatEditUpdate(before, after);
    case Kind::PostalCode:
        return BrazilianPostalCodeInputFormatter::formatEditUpdate(before, after);
    }
    // Reached only when the kind matches no case; the text then returns unmasked.
    return after;
}

QString BrazilianInputMask::mask(const QString &text) const
{
    return reformat(QString(), text).text;
}
