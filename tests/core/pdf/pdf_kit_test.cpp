/*
 * Checks the PDF layout kit in two ways: elements are measured directly against a 72 dpi device,
 * and whole flows are rendered to bytes and read back as text, pixels or raw PDF syntax. Most
 * tests build elements, add them to a flow in reading order, render it once and then look at page
 * counts, at how often a text occurs and at where dark pixels lie. Expected positions are in
 * points and are multiplied by the scale the page was rendered at. Numbered texts stand in for
 * content, so that a line lost or repeated at a page break shows up as a count other than one.
 */
#include "core/errors.h"
#include "core/pdf/pdf_elements.h"
#include "core/pdf/pdf_flow.h"
#include "core/pdf/pdf_fonts.h"
#include "support/pdf_reading.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The device elements are measured against, as the flow sets it up: a 72 dpi PDF page.
class MeasuringDevice
{
public:
    MeasuringDevice()
        : m_writer(&m_buffer)
    {
        // Loaded here so that a test which just measures, without rendering a flow, already has
        // the faces when it asks for a font.
        PdfFonts::load();
        // At 72 dpi one device unit is one point, so the widths and heights measured can be
        // compared with point values directly.
        m_writer.setResolution(72);
        m_writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    }
    // Lets a test pass &device wherever a paint device is wanted. The price is that & no longer
    // gives the address of the helper itself.
    QPaintDevice *operator&() { return &m_writer; }

private:
    // Must stay declared before the writer: members are built in this order and destroyed in
    // reverse, so the buffer exists for as long as the writer points to it.
    QBuffer m_buffer;
    QPdfWriter m_writer;
};

const QString kLongText
    = QStringLiteral("Instalação completa do sistema de iluminação da sala comercial, com troca de reatores, "
                     "revisão dos disjuntores e teste de carga em todos os circuitos do andar.");

// Every character the fonts' ToUnicode maps give to a glyph (the maps are written uncompressed).
QSet<char32_t> mappedCharacters(const QByteArray &pdf)
{
    QSet<char32_t> characters;
    // The \1 makes a section end with the keyword it began with, the lazy match stops at the first
    // such end, and the dot has to match line breaks because a section runs over several lines.
    static const QRegularExpression sections(
        QStringLiteral("begin(bfrange|bfchar)(.*?)end\\1"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression entry(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>\\s*)?(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    const QString text = QString::fromLatin1(pdf);
    for (const QRegularExpressionMatch &section : sections.globalMatch(text)) {
        const bool ranges = section.captured(1) == QLatin1String("bfrange");
        for (const QRegularExpressionMatch &line : entry.globalMatch(section.captured(2))) {
            // A range maps its sources to an array of characters or to consecutive ones.
            const QString target = line.captured(3);
            // A range with a single target stands for consecutive characters: <0005> <0007> <0041>
            // gives 7 - 5 + 1 = 3, that is A, B and C. With an array each character is listed, so
            // each code found in it counts once.
            const qsizetype count = ranges && !target.startsWith(QLatin1Char('['))
                ? line.captured(2).toUInt(nullptr, 16) - line.captured(1).toUInt(nullptr, 16) + 1
                : 1;
            for (const QRegularExpressionMatch &code : hex.globalMatch(target)) {
                const QString utf16 = code.captured(1);
                QString decoded;
                // Four hexadecimal digits make one UTF-16 unit. The units are gathered into a
                // string first, so that a surrogate pair such as D83D DE00 becomes one code point
                // in toUcs4() rather than two halves.
                for (qsizetype i = 0; i + 4 <= utf16.size(); i += 4)
                    decoded += QChar(char16_t(utf16.mid(i, 4).toUShort(nullptr, 16)));
                const QList<uint> points = decoded.toUcs4();
                if (points.size() == 1) {
                    for (qsizetype k = 0; k < count; ++k)
                        characters.insert(char32_t(points.first() + k));
                }
            }
        }
    }
    return characters;
}

PdfFlow::Decoration footerWithPageNumbers()
{
    return PdfFlow::pageNumbers(PdfTextStyle().withSize(9).withAlignment(Qt::AlignRight));
}

} // namespace

TEST(PdfKitTest, FontsComeFromTheBuildAssetsAndAreEmbedded)
{
    ASSERT_NO_THROW(PdfFonts::load());
    EXPECT_TRUE(QFile::exists(PdfFonts::fontsDirectory() + QStringLiteral("/Roboto-Bold.ttf")));
    // QFontInfo tells which family was really matched, while the font itself would just repeat the
    // name asked for; a fallback to a system font would show here.
    EXPECT_EQ(QFontInfo(PdfFonts::font(12, true)).family(), QStringLiteral("Roboto"));

    PdfFlow flow;
    flow.add(Pdf::text(QStringLiteral("Texto regular")));
    flow.add(Pdf::text(QStringLiteral("Texto em negrito"), PdfTextStyle().withBold()));
    const QByteArray pdf = flow.render();
    EXPECT_TRUE(embedsRoboto(pdf));
    EXPECT_TRUE(pdf.contains("Roboto-Bold")) << "the bold face is its own embedded font";
    ReadPdf read(pdf);
    ASSERT_TRUE(read.loaded());
    // No title, author or creator was set on the flow, so none may appear in the document, not
    // even a default from the library that writes it.
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Title), QString());
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Author), QString());
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Creator), QString());
    const QImage page = read.render(0);
    EXPECT_EQ(page.size(), QSize(595, 842)) << "A4 in points, one pixel per point";
}

TEST(PdfKitTest, TextWrapsWithinItsWidthAndElidesAtItsLineLimit)
{
    MeasuringDevice device;
    const QFontMetricsF metrics(PdfFonts::font(12), &device);

    const PdfText wrapped(kLongText);
    const QStringList lines = wrapped.lines(&device, 150);
    ASSERT_GT(lines.size(), 3);
    // The extra hundredth of a point absorbs floating-point rounding in the measured widths.
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 150.01) << line.toStdString();
    // A line break takes the place of one blank, so joining the lines with blanks must give back
    // the original text.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), kLongText) << "wrapping loses or repeats no word";
    EXPECT_DOUBLE_EQ(wrapped.height(&device, 150), lines.size() * metrics.lineSpacing());
    // The natural width is the boundary case: given exactly that width, the text must not wrap
    // because of rounding.
    EXPECT_EQ(wrapped.lines(&device, wrapped.naturalWidth(&device)).size(), 1)
        << "natural width holds one line";

    const PdfText limited(kLongText, PdfTextStyle().withMaxLines(2));
    const QStringList two = limited.lines(&device, 150);
    ASSERT_EQ(two.size(), 2);
    // The limit changes nothing before the last permitted line; the ellipsis goes on that one, and
    // the width check below counts the ellipsis too.
    EXPECT_EQ(two.first(), lines.first());
    EXPECT_TRUE(two.last().endsWith(QChar(0x2026))) << two.last().toStdString();
    EXPECT_LE(metrics.horizontalAdvance(two.last()), 150.01);

    // Without wrapping, the text is cut to a single line although no line limit is set.
    PdfTextStyle oneLine;
    oneLine.wrap = false;
    const QStringList cut = PdfText(kLongText, oneLine).lines(&device, 150);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().endsWith(QChar(0x2026)));

    // A line feed starts a new line even where the width has room for both parts.
    EXPECT_EQ(PdfText(QStringLiteral("Rua A\nCentro")).lines(&device, 400),
        QStringList({QStringLiteral("Rua A"), QStringLiteral("Centro")}));
    EXPECT_EQ(PdfText(QString()).lines(&device, 400), QStringList({QString()}));
    EXPECT_GT(PdfText(QString()).height(&device, 400), 0) << "an empty text still takes its line";
    // A word wider than the line is broken anywhere instead of running out of its box.
    for (const QString &line : PdfText(QString(80, QLatin1Char('W'))).lines(&device, 100))
        EXPECT_LE(metrics.horizontalAdvance(line), 100.01);
}

// A set line height spaces the baselines by that multiple of the size, with the glyphs inside
// their lines; without it the font's own spacing holds.
TEST(PdfKitTest, ASetLineHeightSpacesTheLinesBySize)
{
    MeasuringDevice device;
    const QFontMetricsF metrics(PdfFonts::font(20), &device);
    const PdfTextStyle tight = PdfTextStyle().withSize(20).withLineHeight(1.2);
    // The size of 20 times 1.2 gives 24 points a line, so three lines take 72.
    EXPECT_DOUBLE_EQ(PdfText(QStringLiteral("H\nH\nH"), tight).height(&device, 300), 3 * 24);
    // A line height of 0 means none is set, and the height falls back to the font's own spacing.
    // The const style is not changed by this call and is used again below.
    EXPECT_DOUBLE_EQ(PdfText(QStringLiteral("H\nH\nH"), tight.withLineHeight(0)).height(&device, 300),
        3 * metrics.lineSpacing());
    EXPECT_GT(metrics.lineSpacing(), 24) << "the case shows the difference";

    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(50, 50, 50, 50));
    flow.add(Pdf::text(QStringLiteral("H\nH\nH"), tight));
    ReadPdf read(flow.render());
    // Four pixels per point make the ink's edges fine enough for a tolerance of one point.
    const qreal scale = 4;
    const QRect ink = darkBounds(read.render(0, scale));
    // From the top of the first H to the foot of the last: two lines and a capital's height.
    EXPECT_NEAR(ink.height() / scale, 2 * 24 + metrics.capHeight(), 1);
    // The three lines occupy y 50 to 122, from the margin down. QRect::bottom() is the last row
    // inside the rectangle, hence the 1 added to get the lower edge.
    EXPECT_GE(ink.top() / scale, 50);
    EXPECT_LE((ink.bottom() + 1) / scale, 50 + 3 * 24);
}

TEST(PdfKitTest, RowsShareTheirWidthBetweenFixedContentAndFillingItems)
{
    MeasuringDevice device;
    const auto label = Pdf::text(QStringLiteral("Validade: 21/03/2025"));
    // Taken from the element itself, so the expectations below hold whatever the font's exact
    // letter widths are.
    const qreal natural = label->naturalWidth(&device);

    auto row = Pdf::row(10);
    // The three items cover the three ways to size a column: a fixed width, the content's own
    // width, which is what add() uses without a span, and whatever is left over.
    row->add(Pdf::gap(0), PdfSpan::fixed(72)).add(label).add(Pdf::text(kLongText), PdfSpan::fill());
    const std::vector<qreal> widths = row->widths(&device, 500);
    EXPECT_DOUBLE_EQ(widths[0], 72);
    EXPECT_DOUBLE_EQ(widths[1], natural);
    // Three items have two spaces of 10 between them, so 20 comes off the 500 along with the fixed
    // and the natural width before the filling item gets the rest.
    EXPECT_DOUBLE_EQ(widths[2], 500 - 20 - 72 - natural);

    // Two filling items split by weight; content items shrink (and wrap) when they cannot fit.
    auto weighted = Pdf::row();
    // Weights 1 and 3 divide 400 into four shares of 100, giving 100 and 300.
    weighted->add(Pdf::gap(0), PdfSpan::fill(1)).add(Pdf::gap(0), PdfSpan::fill(3));
    EXPECT_EQ(weighted->widths(&device, 400), (std::vector<qreal>{100, 300}));
    auto crowded = Pdf::row();
    crowded->add(Pdf::text(kLongText)).add(Pdf::text(kLongText));
    const std::vector<qreal> shrunk = crowded->widths(&device, 300);
    // How the shortage is divided between the two is left open; what must hold is that together
    // they use exactly the width on offer.
    EXPECT_DOUBLE_EQ(shrunk[0] + shrunk[1], 300);
    // The row's height has to follow from the shrunk widths, where the texts wrap over many more
    // lines than they do at 1000 points.
    EXPECT_GT(crowded->height(&device, 300), PdfText(kLongText).height(&device, 1000) * 2);
}

TEST(PdfKitTest, AlignmentPlacesTextAtTheLeftCentreAndRightOfItsBox)
{
    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(50, 50, 50, 50));
    const PdfTextStyle big = PdfTextStyle().withSize(20);
    flow.add(Pdf::text(QStringLiteral("ESQUERDA"), big));
    flow.add(Pdf::text(QStringLiteral("CENTRO"), big.withAlignment(Qt::AlignHCenter)));
    // The filling label takes all the spare width and so pushes the amount, which keeps its
    // natural width, against the right margin.
    auto money = Pdf::row(0);
    money->add(Pdf::text(QStringLiteral("Total"), big), PdfSpan::fill());
    money->add(Pdf::text(QStringLiteral("R$ 1.234,56"), big.withAlignment(Qt::AlignRight)));
    flow.add(money);
    ReadPdf read(flow.render());
    const QImage page = read.render(0, 2);
    // Each line gets a band of about 24 points at two pixels per point, starting at the 50 point
    // margin (pixel 100). Four rows are held back so that the next line's ink stays out.
    const int lineHeight = 2 * 24;
    const QRect left = darkBounds(page, QRect(0, 100, page.width(), lineHeight - 4));
    const QRect centre = darkBounds(page, QRect(0, 100 + lineHeight, page.width(), lineHeight - 4));
    // Searched in the right half alone, because "Total" stands at the left of the same line and
    // would widen the bounds.
    const QRect right
        = darkBounds(page, QRect(page.width() / 2, 100 + 2 * lineHeight, page.width() / 2, lineHeight - 4));
    // The 50 point margins are 100 pixels at this scale; the 4 pixels of tolerance leave room for
    // the blank a glyph has beside its ink.
    EXPECT_NEAR(left.left(), 100, 4);
    EXPECT_NEAR(centre.center().x(), page.width() / 2, 4);
    EXPECT_NEAR(right.right(), page.width() - 100, 4);
}

TEST(PdfKitTest, TablesSplitBetweenRowsWithTheHeaderOnEveryPage)
{
    PdfFlow flow;
    flow.setFooter(footerWithPageNumbers());
    flow.add(Pdf::text(QStringLiteral("Antes da tabela")));
    // The first column takes the spare width, so its long texts wrap, while the second is as wide
    // as its content.
    auto table = std::make_shared<PdfTable>(std::vector<PdfSpan>{PdfSpan::fill(), PdfSpan::content()});
    table->setHeader(
        {Pdf::text(QStringLiteral("Coluna A")), Pdf::text(QStringLiteral("Coluna B"))}, Qt::gray);
    for (int i = 1; i <= 90; ++i) {
        // Every seventh row wraps over three lines: rows of different heights.
        const QString name = QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'));
        const QString text
            = i % 7 == 0 ? name + QLatin1Char(' ') + kLongText + QStringLiteral(" Fim%1.").arg(i) : name;
        table->addRow({Pdf::text(text), Pdf::text(QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0')))});
    }
    flow.add(table);
    flow.add(Pdf::text(QStringLiteral("Depois da tabela")));

    ReadPdf read(flow.render());
    // Three pages or more make sure that there is a middle page, one where the table both
    // continues from before and goes on after.
    ASSERT_GE(read.pageCount(), 3);
    const int pages = read.pageCount();
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = read.text(page);
        EXPECT_EQ(occurrences(text, QStringLiteral("Coluna A")), 1);
        EXPECT_TRUE(text.contains(PdfFlow::pageLabel(page + 1, pages)));
    }
    // Every row exactly once, whole: its first cell and its last on the same page.
    for (int i = 1; i <= 90; ++i) {
        const QString name = QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'));
        const QString value = QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'));
        int pagesWithName = 0;
        for (int page = 0; page < pages; ++page) {
            const QString text = read.text(page);
            if (text.contains(name)) {
                ++pagesWithName;
                // The value stands in the other cell of the row, so finding it on the same page
                // shows that the row's cells were kept together.
                EXPECT_TRUE(text.contains(value)) << name.toStdString();
                if (i % 7 == 0) {
                    // The marker ends the wrapped text. On the same page as the name it shows that
                    // the row was not cut between its lines, and its full stop keeps "Fim7." from
                    // matching "Fim77.".
                    EXPECT_TRUE(read.compactText(page).contains(QStringLiteral("Fim%1.").arg(i)))
                        << name.toStdString();
                }
            }
        }
        // Zero pages would mean a lost row, and two a row drawn again after the break.
        EXPECT_EQ(pagesWithName, 1) << name.toStdString();
    }
    EXPECT_TRUE(read.text(0).contains(QStringLiteral("Antes da tabela")));
    EXPECT_TRUE(read.text(pages - 1).contains(QStringLiteral("Depois da tabela")));
}

TEST(PdfKitTest, LongTextContinuesOnTheNextPageAndOversizedBlocksEndTheFlow)
{
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs << QStringLiteral("Parágrafo %1 das observações.").arg(i, 3, 10, QLatin1Char('0'));
    PdfFlow flow;
    auto notes = Pdf::column();
    notes->setKeepFirstWithNext();
    notes->add(Pdf::text(QStringLiteral("OBSERVAÇÕES"), PdfTextStyle().withBold()));
    // All 120 paragraphs form one text element, so the page breaks have to fall between lines
    // inside it and not just between elements of the column.
    notes->add(Pdf::text(paragraphs.join(QLatin1Char('\n'))));
    flow.add(notes);
    // A single block taller than a page: cut by the page rather than looping or vanishing.
    flow.add(Pdf::sized(Pdf::text(QStringLiteral("Bloco gigante")), -1, 2000));
    // Placed after the giant block to show that the flow goes on past an element that fits on no
    // page.
    flow.add(Pdf::text(QStringLiteral("Fim")));

    ReadPdf read(flow.render());
    // The 121 lines of about 14 points exceed two A4 pages of 842 points, which makes three, and
    // the giant block needs at least one more.
    ASSERT_GE(read.pageCount(), 4);
    // Counted over the whole document, since a line may land on whichever page the breaks give it;
    // one occurrence means it was neither dropped nor repeated at a break.
    const QString all = read.allText();
    for (const QString &paragraph : paragraphs)
        EXPECT_EQ(occurrences(all, paragraph), 1) << paragraph.toStdString();
    EXPECT_EQ(occurrences(all, QStringLiteral("OBSERVAÇÕES")), 1);
    EXPECT_TRUE(read.text(read.pageCount() - 1).contains(QStringLiteral("Fim")));
}

TEST(PdfKitTest, ReceiptStyleWatermarkIsFaintAndTheSinglePageHoldsEverything)
{
    QImage logo(400, 200, QImage::Format_RGB32);
    logo.fill(Qt::black);
    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(38, 38, 38, 38));
    // The 72 lines below need about 1000 points, more than an A4 page holds, so without this
    // setting the flow would go on to a second page.
    flow.setSinglePage(true);
    auto lines = Pdf::column();
    for (int i = 0; i < 12; ++i)
        lines->add(Pdf::text(QStringLiteral("Linha %1").arg(i)));
    // The 400 x 200 picture is limited by the box's width: 360 / 400 = 0.9 gives 360 x 180,
    // although the box is 220 high.
    auto watermark = std::make_shared<PdfOpacity>(Pdf::image(logo, QSizeF(360, 220)), 0.08);
    flow.add(std::make_shared<PdfLayered>(lines, watermark));
    for (int i = 0; i < 60; ++i)
        flow.add(Pdf::text(QStringLiteral("Texto longo %1").arg(i)));

    ReadPdf read(flow.render());
    EXPECT_EQ(read.pageCount(), 1);
    const QImage page = read.render(0);
    // 360 x 180 centred on the lines block: a pixel right of the short texts, inside the picture.
    const QColor faint = page.pixelColor(350, 38 + 12 * 14 / 2);
    // Black at 8 % over white leaves 92 % of the white, about 235 on each channel.
    EXPECT_NEAR(faint.red(), 255 * 0.92, 3);
    EXPECT_EQ(faint.red(), faint.blue());
    EXPECT_EQ(page.pixelColor(20, 100), QColor(Qt::white)) << "the margin is untouched";
}

TEST(PdfKitTest, PromissoryStyleBlocksThreePerPageWithARotatedStrip)
{
    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(22, 22, 22, 22));
    const qreal gap = 8;
    // Three blocks and the two gaps between them fill the content height exactly: on A4 that is
    // about 842 - 44 = 798 points, so (798 - 16) / 3 gives blocks of about 260.7.
    const qreal blockHeight = (flow.contentSize().height() - 2 * gap) / 3;
    for (int i = 1; i <= 7; ++i) {
        auto body = Pdf::column();
        body->add(Pdf::text(QStringLiteral("NOTA PROMISSÓRIA %1").arg(i), PdfTextStyle().withBold()));
        body->addFlexibleSpace();
        body->add(Pdf::text(QStringLiteral("Assinatura %1").arg(i)));
        auto strip = std::make_shared<PdfRotated>(
            Pdf::text(QStringLiteral("BRASIL"),
                PdfTextStyle().withSize(8).withBold().withAlignment(Qt::AlignHCenter)),
            PdfRotated::Clockwise);
        // Stretched items take the full height of the row. The rule needs that to run down the
        // whole block, the strip to centre its word along it, and the body to have spare height
        // for its flexible space.
        auto inside = Pdf::row(0, PdfRow::Stretch);
        inside->add(strip, PdfSpan::fixed(28));
        inside->add(
            std::make_shared<PdfRule>(0.6, QColor(97, 97, 97), 0.6, Qt::Vertical), PdfSpan::fixed(0.6));
        PdfBoxStyle padded;
        // This padding decides where the signature ends, 12 points above the foot of the block;
        // the last check of the test subtracts it.
        padded.padding = QMarginsF(12, 12, 12, 12);
        inside->add(Pdf::box(body, padded), PdfSpan::fill());
        PdfBoxStyle frame;
        frame.borderWidth = 0.8;
        flow.add(Pdf::sized(Pdf::box(inside, frame), -1, blockHeight));
        // After the third and sixth block the page is full to the last point, so a break takes the
        // place of the gap. Seven blocks then make pages of three, three and one.
        if (i % 3 == 0)
            flow.addPageBreak();
        else
            flow.add(Pdf::gap(gap));
    }

    ReadPdf read(flow.render());
    ASSERT_EQ(read.pageCount(), 3);
    // The compact text is compared without blanks, so the name is written without them here as
    // well.
    EXPECT_TRUE(read.compactText(0).contains(QStringLiteral("NOTAPROMISSÓRIA3")));
    EXPECT_FALSE(read.compactText(0).contains(QStringLiteral("NOTAPROMISSÓRIA4")));
    EXPECT_TRUE(read.compactText(2).contains(QStringLiteral("NOTAPROMISSÓRIA7")));
    EXPECT_EQ(occurrences(read.compactText(2), QStringLiteral("BRASIL")), 1);
    // The flexible space pushes the signature to the bottom of its block.
    const QImage page = read.render(0, 2);
    // In points this is x 23 to 49, inside the 28 point strip that starts at the margin of 22. The
    // frame on the left and the rule on the right are left out, so the dark pixels found belong to
    // the word.
    const QRect strip = darkBounds(page, QRect(2 * 23, 2 * 24, 2 * 26, int(2 * blockHeight) - 8));
    ASSERT_FALSE(strip.isNull());
    EXPECT_GT(strip.height(), 3 * strip.width()) << "BRASIL runs down the strip";
    EXPECT_NEAR(strip.center().y(), 2 * (22 + blockHeight / 2), 4) << "centred along the block";
    // Starts at x 80 to leave out the strip and the rule, and ends two points above the foot of
    // the third block so that the frame's lower border is not taken for the signature.
    const QRect lastBlock = darkBounds(
        page, QRect(2 * 80, int(2 * (22 + 2 * (blockHeight + gap))), 2 * 300, int(2 * blockHeight) - 4));
    // The third block ends at 22 + 3 blocks + 2 gaps, about 820 points; less the padding of 12,
    // the signature's ink should end near 808. The 8 pixels allow 4 points for the space under the
    // letters.
    EXPECT_NEAR(lastBlock.bottom(), 2 * (22 + 3 * blockHeight + 2 * gap - 12), 8);
}

TEST(PdfKitTest, ImagesDecodeFromCommonFormatsAndFitTheirBox)
{
    QTemporaryDir dir;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    for (const char *format : {"PNG", "JPEG", "WEBP"}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("logo.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(picture.save(path, format));
        const std::optional<QImage> loaded = PdfImage::loadFile(path);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->size(), QSize(200, 100));
    }
    // A missing file is an ordinary answer, an empty optional, while a file that exists but cannot
    // be decoded throws, as the next case shows.
    EXPECT_EQ(PdfImage::loadFile(dir.filePath(QStringLiteral("ausente.png"))), std::nullopt);
    QFile broken(dir.filePath(QStringLiteral("quebrada.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("isto não é uma imagem");
    // Closing writes the buffered bytes out, so that loadFile() finds the bad content and not an
    // empty file.
    broken.close();
    EXPECT_THROW(PdfImage::loadFile(broken.fileName()), AppError);

    // Pictures once decoded are kept, but a file replaced by another picture (a new logo saved
    // over the old one, same name and size) is read anew.
    const QString logo = dir.filePath(QStringLiteral("logotipo.png"));
    QImage other(200, 100, QImage::Format_RGB32);
    other.fill(QColor(30, 30, 200));
    for (const QImage &saved : {picture, other, picture}) {
        ASSERT_TRUE(saved.save(logo, "PNG"));
        const std::optional<QImage> loaded = PdfImage::loadFile(logo);
        ASSERT_TRUE(loaded.has_value());
        // PNG is lossless, so the colour must match exactly; a kept copy of the picture saved
        // before would give the other colour.
        EXPECT_EQ(loaded->pixelColor(10, 10), saved.pixelColor(10, 10));
    }

    // The smaller of the two ratios decides: 72 / 200 = 0.36 against 48 / 100 = 0.48, so the
    // picture becomes 72 x 36.
    EXPECT_EQ(PdfImage::fittedSize(QSize(200, 100), QSizeF(72, 48)), QSizeF(72, 36));
    // Here the height decides: 48 / 40 = 1.2 is less than 72 / 10 = 7.2, which gives 12 x 48.
    EXPECT_EQ(PdfImage::fittedSize(QSize(10, 40), QSizeF(72, 48)), QSizeF(12, 48)) << "small pictures grow";

    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(100, 100, 100, 100));
    flow.add(Pdf::image(picture, QSizeF(72, 48), Qt::AlignLeft | Qt::AlignTop));
    const QImage page = ReadPdf(flow.render()).render(0);
    const int red = countPixels(page, QColor(200, 30, 30), 12);
    // At one pixel per point the picture covers 72 * 36 = 2592 pixels. The tolerance allows for
    // one blurred column and one blurred row at its edges, and a few more.
    EXPECT_NEAR(red, 72 * 36, 72 + 36 + 10);
}

TEST(PdfKitTest, TextCopiesAndSearchesAsTyped)
{
    // Words where the font would join letters into one ligature glyph (fi, fl, ff, ffi, ffl), and
    // accented ones, in both faces and in a wrapped paragraph.
    const QStringList words
        = {QStringLiteral("Oficina"), QStringLiteral("fluxo"), QStringLiteral("eficiente"),
            QStringLiteral("Efetivo"), QStringLiteral("affair"), QStringLiteral("suficiente"),
            QStringLiteral("offline"), QStringLiteral("muffle"), QStringLiteral("Instalação"),
            QStringLiteral("café"), QStringLiteral("configuração"), QStringLiteral("ÁÉÍÓÚ âêô ãõ ç")};
    PdfFlow flow;
    for (const QString &word : words) {
        flow.add(Pdf::text(word));
        flow.add(Pdf::text(word, PdfTextStyle().withBold().withSize(20)));
    }
    flow.add(Pdf::text(words.join(QLatin1Char(' ')), PdfTextStyle().withSize(9)));
    const QByteArray pdf = flow.render();

    ReadPdf read(pdf);
    const QString text = read.text(0);
    for (const QString &word : words)
        EXPECT_EQ(occurrences(text, word), 3) << word.toStdString();

    // Qt PDF unfolds ligatures when it extracts text, but other readers copy what the font's
    // character map says: every glyph drawn must stand for one plain character.
    const QSet<char32_t> mapped = mappedCharacters(pdf);
    // Guards the loop below, which would pass without checking anything if the patterns had found
    // no map.
    ASSERT_TRUE(mapped.contains(U'f') && mapped.contains(U'i') && mapped.contains(U'ç'))
        << "the character maps were read";
    // The range U+FB00 to U+FB4F holds the ready-made ligatures, such as U+FB01 for fi. A glyph
    // mapped to one would be copied as that single character, and a search for "Oficina" would
    // miss it.
    for (const char32_t character : mapped)
        EXPECT_FALSE(character >= 0xFB00 && character <= 0xFB4F)
            << "a presentation form is drawn: U+" << std::hex << quint32(character);

    // Leaving the ligatures out keeps the kerning.
    MeasuringDevice device;
    const QFontMetricsF metrics(PdfFonts::font(12), &device);
    // Kerning draws A and V together, so the pair must be narrower than the two letters measured
    // apart, by more than rounding could explain.
    EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("AV")),
        metrics.horizontalAdvance(QStringLiteral("A")) + metrics.horizontalAdvance(QStringLiteral("V"))
            - 0.2);
}

TEST(PdfKitTest, AKeptBlockMovesWholeToTheNextPage)
{
    MeasuringDevice device;
    const qreal line = QFontMetricsF(PdfFonts::font(12), &device).lineSpacing();
    // Builds a new column at each call, so that no element is shared between the cases.
    auto block = [] {
        auto lines = Pdf::column();
        for (int i = 1; i <= 6; ++i)
            lines->add(Pdf::text(QStringLiteral("Bloco linha %1").arg(i)));
        return lines;
    };
    struct Case
    {
        const char *name;
        PdfElementPtr element;
        // Whether the six lines must stay on one page, and so move together to the second.
        bool whole;
    };
    auto nested = Pdf::column();
    nested->add(Pdf::text(QStringLiteral("Título do bloco")));
    nested->add(Pdf::keepTogether(block()));
    const std::vector<Case> cases = {
        {"loose lines fill the page", block(), false},
        {"kept", Pdf::keepTogether(block()), true},
        {"kept inside a column", nested, true},
    };
    // The filler leaves room for two and a half lines, too little for the block's six. The nested
    // case gets one line more, which its title uses up, so its kept block meets the same remaining
    // space as the others.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfFlow flow;
        // Room for two and a half lines at the foot of the first page.
        flow.add(Pdf::sized(Pdf::text(QStringLiteral("Início")), -1,
            flow.contentSize().height() - 2.5 * line - (c.element == nested ? line : 0)));
        flow.add(c.element);
        ReadPdf read(flow.render());
        ASSERT_EQ(read.pageCount(), 2);
        const QString first = read.text(0);
        const QString second = read.text(1);
        EXPECT_EQ(first.contains(QStringLiteral("Bloco linha 1")), !c.whole);
        for (int i = 1; i <= 6; ++i) {
            const QString text = QStringLiteral("Bloco linha %1").arg(i);
            EXPECT_EQ(occurrences(first + second, text), 1) << text.toStdString();
            if (c.whole) {
                EXPECT_TRUE(second.contains(text)) << text.toStdString();
            }
        }
        if (c.element == nested) {
            EXPECT_TRUE(first.contains(QStringLiteral("Título do bloco"))) << "only the kept part moves";
        }
    }
}

TEST(PdfKitTest, AKeptBlockTallerThanAPageIsCutRatherThanLost)
{
    PdfFlow flow;
    flow.add(Pdf::text(QStringLiteral("Início")));
    auto lines = Pdf::column();
    for (int i = 1; i <= 120; ++i)
        lines->add(Pdf::text(QStringLiteral("Linha mantida %1.").arg(i, 3, 10, QLatin1Char('0'))));
    // No page can hold these 120 lines, so keeping them together is impossible; moving the block
    // on must happen once at most, or the flow would look for a fitting page without end.
    flow.add(Pdf::keepTogether(lines));
    flow.add(Pdf::text(QStringLiteral("Fim")));

    ReadPdf read(flow.render());
    ASSERT_GE(read.pageCount(), 3);
    EXPECT_FALSE(read.text(0).contains(QStringLiteral("Linha mantida 001.")))
        << "it first moves to a page of its own";
    // Once the block is split, its breaks must keep to the same rule as any other: each line
    // appears once in the whole document.
    const QString all = read.allText();
    for (int i = 1; i <= 120; ++i) {
        const QString text = QStringLiteral("Linha mantida %1.").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(occurrences(all, text), 1) << text.toStdString();
    }
    EXPECT_TRUE(read.text(read.pageCount() - 1).contains(QStringLiteral("Fim")));
}

TEST(PdfKitTest, FirstFittingTakesTheFirstAlternativeThatFitsAndBuildsNoMore)
{
    MeasuringDevice device;
    // Filled by the factory through a reference, and declared before the element that holds the
    // factory so that it outlives it.
    std::vector<int> built;
    // The same text in 12, 10, 8 and 6 pt: at 100 pt wide it wraps to fewer lines as it shrinks.
    const PdfFirstFitting fitting(
        [&built](int index) -> PdfElementPtr {
            built.push_back(index);
            return Pdf::text(kLongText, PdfTextStyle().withSize(12 - 2 * index));
        },
        4, 120);
    const int chosen = fitting.chosenIndex(&device, 100);
    // Together with the next check this rules out both ends: the first alternative, which would
    // prove no search, and the last, which is taken even when it does not fit.
    ASSERT_GT(chosen, 0) << "12 pt does not fit in 120 pt at 100 pt wide";
    ASSERT_LT(chosen, 3);
    EXPECT_LE(fitting.height(&device, 100), 120);
    // Built directly and not through the factory, so this look at the previous size leaves the
    // record of built alternatives alone.
    EXPECT_GT(Pdf::text(kLongText, PdfTextStyle().withSize(12 - 2 * (chosen - 1)))->height(&device, 100), 120)
        << "the one before did not fit";
    // Counted after both chosenIndex() and height() were asked, so it also shows that the second
    // call does not build the alternatives again.
    EXPECT_EQ(int(built.size()), chosen + 1) << "nothing after the first fitting one is built";

    // None fits: the last one is taken, whatever its height.
    const PdfFirstFitting none([](int) -> PdfElementPtr { return Pdf::gap(50); }, 3, 10);
    // Each of the three is 50 high where 10 is allowed, so the choice falls on index 2, and the
    // height reported is the real 50 and not the limit.
    EXPECT_EQ(none.chosenIndex(&device, 100), 2);
    EXPECT_EQ(none.height(&device, 100), 50);
}

// A client's name with an emoji, in both faces: the document embeds Roboto only, so what it lacks is
// left out (with the blank beside it), and no glyph is drawn for it (no empty box, glyph 0).
TEST(PdfKitTest, CharactersTheFacesLackAreLeftOutRatherThanDrawnAsBoxes)
{
    struct Case
    {
        QString typed;
        QString printed;
    };
    // An emoji inside, before and after the name, then one made of two code points (a skin tone)
    // and one joined by U+200D, whose invisible joiners must go as well. The last text has
    // accents, º and a dash and must come through unchanged.
    const Case cases[] = {
        {QStringLiteral("Ana \U0001F600 Souza"), QStringLiteral("Ana Souza")},
        {QStringLiteral("\U0001F600 Ana Souza"), QStringLiteral("Ana Souza")},
        {QStringLiteral("Ana Souza \U0001F44D\U0001F3FD"), QStringLiteral("Ana Souza")},
        {QStringLiteral("Família \U0001F468\u200D\U0001F469\u200D\U0001F467 Souza"),
            QStringLiteral("Família Souza")},
        {QStringLiteral("Ação nº 5 – café"), QStringLiteral("Ação nº 5 – café")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PdfFonts::printable(c.typed), c.printed) << c.typed.toStdString();
        for (const bool bold : {false, true}) {
            const PdfTextStyle style = PdfTextStyle().withSize(14).withBold(bold);
            // Two documents are made, one from the text as typed and one from the expected text,
            // so that their pages can be compared at the end.
            PdfFlow typed;
            typed.add(Pdf::text(c.typed, style));
            PdfFlow printed;
            printed.add(Pdf::text(c.printed, style));
            const QByteArray pdf = typed.render();

            // Only Roboto is embedded, and no content stream draws glyph 0.
            static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/]+)"));
            for (const QRegularExpressionMatch &font : baseFont.globalMatch(QString::fromLatin1(pdf)))
                EXPECT_TRUE(font.captured(1).contains(QStringLiteral("Roboto")))
                    << font.captured(1).toStdString();
            for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
                const qsizetype dictionary = pdf.lastIndexOf("<<", at);
                // The search also hits the tail of each "endstream", which the three letters
                // before it give away. Of the real streams, those whose dictionary does not name
                // FlateDecode cannot be inflated and are skipped.
                if (pdf.mid(at - 3, 3) == "end"
                    || !pdf.mid(dictionary, at - dictionary).contains("FlateDecode"))
                    continue;
                // Seven is the length of "stream" and its line feed, so the data starts right
                // after it.
                const qsizetype start = at + 7;
                const qsizetype end = pdf.indexOf("endstream", start);
                // qUncompress() expects the zlib data to be preceded by its expected size in four
                // big-endian bytes, which a PDF stream does not have. The bytes 00 10 00 00 supply
                // 1048576.
                QByteArray sized(4, '\0');
                sized[1] = 0x10; // room for 1 MB
                const QByteArray content = qUncompress(sized + pdf.mid(start, end - start));
                // BT opens a text object in a page's content. Inflated fonts and other data are
                // passed over here, as their bytes would mean nothing to the glyph pattern.
                if (!content.startsWith("BT\n") && !content.contains("\nBT\n"))
                    continue; // not a page's drawing
                // Glyphs are written as four hexadecimal digits each in the text arrays.
                static const QRegularExpression glyphs(QStringLiteral("<([0-9A-F]+)>"));
                for (const QRegularExpressionMatch &run : glyphs.globalMatch(QString::fromLatin1(content))) {
                    const QString codes = run.captured(1);
                    // Checked before the codes are cut into fours; a run of another length would
                    // put the cuts inside glyph numbers.
                    ASSERT_EQ(codes.size() % 4, 0) << codes.toStdString();
                    for (qsizetype i = 0; i < codes.size(); i += 4)
                        EXPECT_NE(codes.mid(i, 4), QStringLiteral("0000")) << c.typed.toStdString();
                }
            }

            ReadPdf read(pdf);
            ASSERT_TRUE(read.loaded());
            EXPECT_EQ(read.text(0).trimmed(), c.printed) << c.typed.toStdString();
            // Equal pictures show more than equal text: an omitted character leaves no box, no
            // extra gap and no shift in what follows it.
            EXPECT_EQ(read.render(0), ReadPdf(printed.render()).render(0)) << c.typed.toStdString();
        }
    }
}
