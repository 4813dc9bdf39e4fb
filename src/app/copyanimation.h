#pragma once
// TCopyAnimation: a small picture of sheets flying from one folder to another while a transfer
// runs, drawn here rather than taken from the system.

#include <QTimer>
#include <QWidget>

class TCopyAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit TCopyAnimation(QWidget* parent = nullptr);

    void Start() { m_timer.start(); }
    void Stop() { m_timer.stop(); }
    bool Running() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return {272, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
