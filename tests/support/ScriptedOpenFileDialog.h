#pragma once

#include "platform/OpenFileDialog.h"

#include <QList>
#include <QTest>

#include <functional>
#include <optional>

// Answers the open-file dialog from a queue, each answer a file name or a
// cancel (nullopt), and records what the program asked for. A dialog that the
// test did not script fails the running test and is cancelled.
class ScriptedOpenFileDialog final : public platform::OpenFileDialogService {
public:
    explicit ScriptedOpenFileDialog(QList<std::optional<QString>> answers = {}) : m_answers(std::move(answers)) {}

    // Runs while the dialog is up, before it is answered.
    std::function<void()> whileShown;

    platform::OpenFileAnswer showOpen(const platform::OpenFileRequest& request) override
    {
        m_asked.append(request);
        if (whileShown)
            whileShown();
        platform::OpenFileAnswer answer;
        answer.filterIndex = request.filterIndex;
        if (m_answers.isEmpty()) {
            QTest::qFail("unexpected open-file dialog", __FILE__, __LINE__);
            return answer;
        }
        const std::optional<QString> next = m_answers.takeFirst();
        answer.accepted = next.has_value();
        answer.fileName = next.value_or(QString());
        return answer;
    }

    const QList<platform::OpenFileRequest>& asked() const { return m_asked; }

private:
    QList<std::optional<QString>> m_answers;
    QList<platform::OpenFileRequest> m_asked;
};
