/*
 * A frameless, always-on-top splash window shows a heading, a notice, a blinking status label and
 * a progress bar that runs from 0 to StepCount. Callers call advance() once per start-up step and
 * end with finish(), which fills the bar, stops the blink timer and closes the window. Each of
 * these calls uses repaint(), which paints synchronously, so a change shows without waiting for
 * the event loop. Whether the status text is shown is kept only in the label's palette alpha,
 * which isStatusTextShown() reads back. The press and move handlers together let the window be
 * dragged.
 */
#include "unitSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_status(new QLabel(QStringLiteral("Das Programm wird initialisiert. Bitte warten..."), this))
    , m_progress(new QProgressBar(this))
    , m_blink(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    // With delete-on-close off, the close() in finish() only hides the window, so progress() and
    // countedSteps() can still be read afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(440, 220);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *name = new QLabel(QStringLiteral("Belvaro"), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    name->setFont(big);
    auto *notice = new QLabel(QStringLiteral("Auftragsbearbeitung für kleine Betriebe · © Korvent-Software"), this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_progress->setObjectName(QStringLiteral("progressStart"));
    // The bar counts whole steps, 0 to 13; setTextVisible(false) keeps it a plain strip.
    m_progress->setRange(0, StepCount);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(10);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->addWidget(name);
    layout->addWidget(notice);
    layout->addStretch();
    layout->addWidget(m_status);
    layout->addWidget(m_progress);

    // The status text blinks: 500 ms shown, 500 ms hidden. Hiding it must not
    // move the bar, so only its colour goes.
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        QPalette p = m_status->palette();
        // The current state is read back from the colour itself: transparent has alpha 0 and white
        // has alpha 255, so each tick flips between the two.
        const bool shown = p.color(QPalette::WindowText).alpha() != 0;
        p.setColor(QPalette::WindowText, shown ? QColor(Qt::transparent) : QColor(Qt::white));
        m_status->setPalette(p);
    });
    m_blink->start();

    // Without a primary screen the window keeps its default position. Otherwise its centre goes to
    // the centre of the free screen area: with that centre at (960, 520) and rect().center() at
    // (219, 109) for 440×220, the top-left is (741, 411).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::advance()
{
    ++m_counted;
    // m_counted grows on every call, but the bar is clamped: a 14th call leaves the bar at 13 and
    // m_counted at 14.
    m_progress->setValue(std::min(StepCount, m_progress->value() + 1));
    repaintNow();
}

void TfrmSplash::finish()
{
    // The bar is set to its maximum even when fewer than StepCount steps were counted.
    m_progress->setValue(StepCount);
    m_blink->stop();
    // The full bar is painted before close() hides the window.
    repaintNow();
    close();
}

int TfrmSplash::progress() const
{
    return m_progress->value();
}

bool TfrmSplash::isStatusTextShown() const
{
    return m_status->palette().color(QPalette::WindowText).alpha() != 0;
}

void TfrmSplash::repaintNow()
{
    // Skips painting before show() and after close().
    if (isVisible())
        repaint();
}

// The window has no frame; it can be dragged by any point.
void TfrmSplash::mousePressEvent(QMouseEvent *event)
{
    // The cursor's offset from the window's top-left is kept, so the window moves with the cursor
    // without jumping to it.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmSplash::mouseMoveEvent(QMouseEvent *event)
{
    // Moves happen only while the left button is held, although a press of any button sets the
    // offset.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}
