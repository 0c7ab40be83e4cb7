// The application root's dialog host under Qt Quick Test on the offscreen platform: requests
// from C++ open through Main.qml's presenter on a page stack, and each answer goes back to its
// own caller. A QML warning fails the run.

#include "app/qml_dialog_host.h"
#include "common/async/future.h"
#include "providers/container.h"
#include "support/quick_run.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

namespace {

// Asks the host as the client's global prompts do and records each caller's answer:
// "<tag>=true", "<tag>=false" or "<tag>=none" (dismissed).
class Driver : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList answers READ answers NOTIFY answersChanged)
    Q_PROPERTY(QObject* host READ host CONSTANT)

public:
    QStringList answers() const { return m_answers; }
    QObject* host() { return &m_host; }

    Q_INVOKABLE void askMessage(const QString& tag, const QString& text) {
        app::runUnawaited(message(tag, text));
    }
    Q_INVOKABLE void askLink(const QString& tag, const QString& url) {
        app::runUnawaited(link(tag, url));
    }
    // An open (save false) or save dialog; records "<tag>=<path>" or "<tag>=none".
    Q_INVOKABLE void askFile(const QString& tag, bool save, const QString& folder,
                             const QString& name) {
        const auto record = [this, tag](std::optional<QString> path) {
            m_answers << tag + u'=' + path.value_or(QStringLiteral("none"));
            emit answersChanged();
        };
        if (save) {
            m_host.pickSavePath(folder, name, record);
        } else {
            m_host.pickOpenFile(folder, {QStringLiteral("Profiles (*.yaml *.yml)")}, record);
        }
    }
    // A folder "Lumeri Files" holding profile.yaml, notes.txt and a folder "inner" with
    // other.yml; its path.
    Q_INVOKABLE QString sampleFolder() {
        const QDir root(m_files.path());
        root.mkpath(QStringLiteral("Lumeri Files/inner"));
        const QDir folder(root.filePath(QStringLiteral("Lumeri Files")));
        for (const QString& name : {QStringLiteral("profile.yaml"), QStringLiteral("notes.txt"),
                                    QStringLiteral("inner/other.yml")}) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::WriteOnly);
        }
        return folder.path();
    }
    // Back to the first page, as the profile commands ask after adding a profile.
    Q_INVOKABLE void showFirstPage() { m_host.showFirstPage(); }
    Q_INVOKABLE void clear() {
        m_answers.clear();
        emit answersChanged();
    }

signals:
    void answersChanged();

private:
    QCoro::Task<void> message(QString tag, QString text) {
        auto shown = m_host.showMessage({.title = QStringLiteral("tip"),
                                         .message = text,
                                         .confirmText = QStringLiteral("Confirm"),
                                         .cancelText = QStringLiteral("Cancel")});
        const std::optional<bool> answer = co_await shown;
        record(tag, answer ? QVariant(*answer) : QVariant());
    }
    QCoro::Task<void> link(QString tag, QString url) {
        auto shown =
            m_host.showDialog({QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/App/LinkConfirmDialog.qml")),
                               {{QStringLiteral("url"), url}}});
        const std::optional<QVariant> answer = co_await shown;
        record(tag, answer.value_or(QVariant()));
    }
    void record(const QString& tag, const QVariant& answer) {
        m_answers << tag + u'=' +
                         (answer.isValid()
                              ? (answer.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                              : QStringLiteral("none"));
        emit answersChanged();
    }

    // The answers outlive the host, which tells callers still waiting when it goes.
    QStringList m_answers;
    app::QmlDialogHost m_host;
    QTemporaryDir m_files;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { app::test::prepareQuickApplication(); }

    void qmlEngineAvailable(QQmlEngine* engine) {
        app::test::watchQmlWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("driver"), &m_driver);
    }

private:
    Driver m_driver;
};

} // namespace

int main(int argc, char** argv) {
    app::ProviderContainer container;
    Setup setup;
    return app::test::runQuickTests(argc, argv, "app", QUICK_TEST_SOURCE_DIR, &setup, &container);
}

#include "main.moc"
