#pragma once

#include <QObject>
#include <QString>

// The state of a text field around an edit: its text and its selection (a caret when both ends are equal).
struct TextFieldValue
{
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int selectionBase MEMBER selectionBase)
    Q_PROPERTY(int selectionExtent MEMBER selectionExtent)

public:
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;

    friend bool operator==(const TextFieldValue &, const TextFieldValue &) = default;
};

// Input hooks: after every edit the field's new text is re-masked and the caret goes to its end.
// The previous value is ignored, so deleting a mask literal, typing in the middle or pasting a
// formatted or unformatted number all give the same text as typing the digits one by one.
class BrazilianInputFormatter
{
protected:
    // The masked text with a collapsed caret at its end.
    static TextFieldValue _value(const QString &text);
};

class CpfCnpjInputFormatter : public BrazilianInputFormatter
{
public:
    static TextFieldValue formatEditUpdate(const TextFieldValue &oldValue, const TextFieldValue &newValue);
};

class BrazilianPhoneInputFormatter : public BrazilianInputFormatter
{
public:
    static TextFieldValue formatEditUpdate(const TextFieldValue &oldValue, const TextFieldValue &newValue);
};

class BrazilianPostalCodeInputFormatter : public BrazilianInputFormatter
{
public:
    static TextFieldValue formatEditUpdate(const TextFieldValue &oldValue, const TextFieldValue &newValue);
};

// The hooks for a QML text field: the field calls reformat() from its text-edited handler and
// takes back the text and caret position.
class BrazilianInputMask : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

public:
    enum class Kind { Document, Phone, PostalCode };
    Q_ENUM(Kind)

    explicit BrazilianInputMask(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // The field's value after an edit, re-masked by the hook of `kind`.
    Q_INVOKABLE TextFieldValue reformat(const QString &oldText, const QString &newText) const;
    // The display form of any text (stored digits, pasted text) for `kind`.
    Q_INVOKABLE QString mask(const QString &text) const;

signals:
    void kindChanged();

private:
    Kind m_kind = Kind::Document;
};
