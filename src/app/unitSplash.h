#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The window shown while the program starts: the product name, a blinking
// status text and a progress bar that counts the start-up steps.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    // The number of start-up steps the progress bar counts.
    static constexpr int StepCount = 13;

    explicit TfrmSplash(QWidget *parent = nullptr);

    // One start-up step is done; the window repaints at once.
    void advance();
    // The last step: the bar stands at its maximum and the window closes.
    void finish();
    int progress() const;
    // How many steps were counted with advance(), beyond the bar's maximum too.
    int countedSteps() const { return m_counted; }
    bool isStatusTextShown() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void repaintNow();

    QLabel *m_status;
    QProgressBar *m_progress;
    QTimer *m_blink;
    QPoint m_dragOffset;
    int m_counted = 0;
};
