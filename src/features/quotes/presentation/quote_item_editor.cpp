/*
 * Keeps the item dialog's texts exactly as typed and turns them into a QuoteItemDraft only when
 * validate() leaves no message behind. startNew() or startEdit() begins by filling the texts and
 * setting m_row, whose sign tells adding from editing. The setters then take the typing and can
 * clear a message but not raise one, while validate() sets all three messages and firstInvalid()
 * reads what it left.
 */
#include "features/quotes/presentation/quote_item_editor.h"

#include "core/format/formats.h"

QuoteItemEditor::QuoteItemEditor(QObject *parent)
    : QObject(parent)
{ }

void QuoteItemEditor::setDescription(const QString &text)
{
    if (text == m_description)
        return;
    m_description = text;
    emit fieldsChanged();
    // Must follow the assignment, since the message is worked out from m_description.
    _recheck(m_descriptionError, _descriptionMessage());
}

void QuoteItemEditor::setQuantity(const QString &text)
{
    if (text == m_quantity)
        return;
    m_quantity = text;
    emit fieldsChanged();
    _recheck(m_quantityError, _quantityMessage());
}

void QuoteItemEditor::setUnitPrice(const QString &text)
{
    if (text == m_unitPrice)
        return;
    m_unitPrice = text;
    emit fieldsChanged();
    _recheck(m_unitPriceError, _unitPriceMessage());
}

void QuoteItemEditor::_recheck(QString &error, const QString &message)
{
    // A message stays only while the value still deserves it; none appears while typing.
    if (error.isEmpty() || !message.isEmpty())
        return;
    // Reached only by a shown message whose field now passes. If one problem gives way to another,
    // as when an empty description becomes 501 characters long, the old wording stays until
    // validate().
    error.clear();
    emit errorsChanged();
}

QString QuoteItemEditor::_descriptionMessage() const
{
    // Trimmed before counting, so blanks alone count as empty and outer spaces use none of the
    // limit: 500 letters with a space on each side pass, 501 letters do not.
    const qsizetype length = m_description.trimmed().size();
    if (length == 0)
        return QStringLiteral("Informe a descrição.");
    if (length > descriptionMaxLength)
        return QStringLiteral("A descrição pode ter no máximo %1 caracteres (tem %2).")
            .arg(descriptionMaxLength)
            .arg(length);
    return {};
}

QString QuoteItemEditor::_quantityMessage() const
{
    // Zero is refused here, whereas a unit price of zero passes.
    return QuoteFormText::_n(m_quantity) > 0 ? QString() : QStringLiteral("Informe uma quantidade válida.");
}

QString QuoteItemEditor::_unitPriceMessage() const
{
    return QuoteFormText::_n(m_unitPrice) >= 0 ? QString() : QStringLiteral("Informe um valor válido.");
}

QString QuoteItemEditor::title() const
{
    return editing() ? QStringLiteral("Editar item") : QStringLiteral("Adicionar item");
}

QString QuoteItemEditor::confirmLabel() const
{
    return editing() ? QStringLiteral("Salvar") : QStringLiteral("Adicionar");
}

QString QuoteItemEditor::subtotalText() const
{
    const double quantity = QuoteFormText::_n(m_quantity);
    const double unit = QuoteFormText::_n(m_unitPrice);
    if (quantity <= 0 || unit < 0)
        return {};
    // Uses the same conversions as validate(), so the subtotal shown is that of the item the
    // dialog would hand over.
    const QuoteItemDraft item{m_description, QuoteFormText::itemQuantityThousandths(m_quantity),
        QuoteFormText::itemUnitCents(m_unitPrice)};
    return Formats::money(item.subtotalCents());
}

void QuoteItemEditor::_setRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    emit editingChanged();
}

void QuoteItemEditor::_clearErrors()
{
    m_descriptionError.clear();
    m_quantityError.clear();
    m_unitPriceError.clear();
    emit errorsChanged();
}

void QuoteItemEditor::startNew()
{
    // Written straight to the members, not through the setters, so that one fieldsChanged covers
    // all three texts after the row and messages are settled.
    m_description.clear();
    m_quantity = QStringLiteral("1");
    m_unitPrice.clear();
    _setRow(-1);
    _clearErrors();
    emit fieldsChanged();
}

void QuoteItemEditor::startEdit(int row, const QuoteItemDraft &item)
{
    m_description = item.description;
    m_quantity = QuoteFormText::_quantity(item.quantityThousandths);
    m_unitPrice = QuoteFormText::_adjustmentText(item.unitCents); // two decimals, as typed
    _setRow(row);
    _clearErrors();
    emit fieldsChanged();
}

std::optional<QuoteItemDraft> QuoteItemEditor::validate()
{
    m_descriptionError = _descriptionMessage();
    m_quantityError = _quantityMessage();
    m_unitPriceError = _unitPriceMessage();
    emit errorsChanged();
    // Depends on the three messages just set: an empty key means every field passed.
    if (!firstInvalid().isEmpty())
        return std::nullopt;
    // The description as typed: it is trimmed only when stored.
    return QuoteItemDraft{m_description, QuoteFormText::itemQuantityThousandths(m_quantity),
        QuoteFormText::itemUnitCents(m_unitPrice)};
}

QString QuoteItemEditor::firstInvalid() const
{
    return !m_descriptionError.isEmpty() ? QStringLiteral("descricao")
        : !m_quantityError.isEmpty()     ? QStringLiteral("quantidade")
        : !m_unitPriceError.isEmpty()    ? QStringLiteral("valor")
                                         : QString();
}
