#include "app/logpage.h"

bool TLogPage::KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Left:
        emit ChartScroll(-1, 0);
        return true;
    case Qt::Key_Right:
        emit ChartScroll(1, 0);
        return true;
    case Qt::Key_Up:
        emit ChartScroll(0, 1);
        return true;
    case Qt::Key_Down:
        emit ChartScroll(0, -1);
        return true;
    default:
        return false;
    }
}
