#pragma once
// Answering the toolkit's real modal dialogs in tests, from inside their own
// event loop.

#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `answer` on the next modal widget that shows (one above the modal
// widget showing now, if any); the answer must close it and open no modal of
// its own. Gives up after ten seconds without one.
void AnswerNextModal(std::function<void(QWidget*)> answer);

}  // namespace testsupport
