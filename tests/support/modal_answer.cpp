#include "modal_answer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace testsupport {

void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    const QPointer<QWidget> showing = QApplication::activeModalWidget();
    auto* timer = new QTimer(QCoreApplication::instance());
    QElapsedTimer waited;
    waited.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, showing, waited, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool next = modal && modal != showing && modal->isVisible();
        if (!next && waited.elapsed() < 10000) return;
        timer->stop();
        if (next) answer(modal);
        // Only now: a deletion asked for before the answer could happen in an
        // event loop the answer runs, freeing this very function.
        timer->deleteLater();
    });
    timer->start(5);
}

}  // namespace testsupport
