#pragma once

#include <QByteArray>
#include <QTextDocument>

// A text document that loads no resource but the company logo and the payment
// codes it draws from their own addresses: a template cannot read files or reach
// the network through an image or style sheet.
// Laid out at 96 dots per inch on every machine, so the pages break alike on
// screen, on paper and in every file.
class ReportDocument : public QTextDocument
{
public:
    explicit ReportDocument(const QByteArray &logo, QObject *parent = nullptr);

    // The device every report is measured on: 96 dots per inch.
    static QPaintDevice *layoutDevice();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QByteArray m_logo;
};
