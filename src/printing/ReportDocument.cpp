/*
 * Sets up the text document each report is laid out in and answers its image requests. The
 * constructor fixes the font, the margin and the layout device before any content is set.
 * loadResource serves the logo bytes given at construction and payment-code images, and returns an
 * empty value for every other resource.
 */
#include "ReportDocument.h"

#include "ReportGlobals.h"
#include "einvoice/GiroCode.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QUrl>

QPaintDevice *ReportDocument::layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 96 dots per inch divided by 0.0254 metres per inch gives 3779.53, rounded to 3780 dots
        // per metre.
        const int dotsPerMeter = qRound(96.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

ReportDocument::ReportDocument(const QByteArray &logo, QObject *parent)
    : QTextDocument(parent)
    , m_logo(logo)
{
    setUndoRedoEnabled(false);
    setDocumentMargin(0);
    setUseDesignMetrics(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    setDefaultFont(font);
    documentLayout()->setPaintDevice(layoutDevice());
}

QVariant ReportDocument::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource && name.toString() == ReportGlobals::LogoUrl && !m_logo.isEmpty()) {
        QImage logo;
        // Logo bytes that do not decode as an image fall through to the empty result below.
        if (logo.loadFromData(m_logo))
            return logo;
    }
    // A payment code carries its text in its address; drawing it reads nothing else.
    if (type == QTextDocument::ImageResource && GiroCode::isImageUrl(name)) {
        const QImage code = GiroCode::image(name);
        if (!code.isNull())
            return code;
    }
    return {};
}
