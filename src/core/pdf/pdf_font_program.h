#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <memory>
#include <vector>

// What a PDF needs of a TrueType face (one with 'glyf' outlines): its metrics in design units, the
// character each glyph stands for, and a subset holding only the glyphs a document draws. Read from
// the face's own tables, once per face and process (of()).
class PdfFontProgram
{
public:
    // The face behind `font`, read on first use; null when it has no TrueType outlines.
    // Thread-safe: documents are laid out on several threads.
    static std::shared_ptr<const PdfFontProgram> of(const QRawFont &font);

    // Reads the tables of a face; false when they are missing or malformed.
    bool read(const QRawFont &font);

    int unitsPerEm() const { return m_unitsPerEm; }
    int glyphCount() const { return m_glyphCount; }
    // The PostScript-like name the document gives the face ("Roboto-Bold").
    QString name() const { return m_name; }
    // Ascender, descender (negative), cap height and bounding box, in thousandths of the em.
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int capHeight() const { return m_capHeight; }
    const int *boundingBox() const { return m_box; }

    // The advance of glyph `glyph` in design units.
    int advance(quint32 glyph) const;
    // The advance in thousandths of the em, as a PDF's widths give it.
    qreal advanceThousandths(quint32 glyph) const { return advance(glyph) * 1000.0 / m_unitsPerEm; }
    // The lowest character the face maps to `glyph`; 0 for none.
    char32_t character(quint32 glyph) const;

    // A TrueType program holding glyph 0 and `glyphs` (original indexes, in their new order: the
    // glyph at position i becomes glyph i + 1), plus the glyphs their composites are built of,
    // appended after them (`glyphs` grows by those). Composite glyphs refer to their parts by the new
    // indexes.
    QByteArray subset(std::vector<quint32> &glyphs) const;

private:
    QByteArray _glyph(quint32 glyph) const;

    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf, m_cvt, m_fpgm, m_prep;
    QString m_name;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    int m_horizontalMetrics = 0;
    bool m_longOffsets = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_capHeight = 0;
    int m_box[4] = {0, 0, 0, 0};
    QHash<quint32, char32_t> m_characters; // glyph -> lowest character
};
