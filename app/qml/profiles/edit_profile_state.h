#pragma once

// The edit sheet of one profile: the form's checks (on Save only, and only of the shown
// fields), the configuration row's file description, the text the code editor starts from, the
// pending content an upload or an edit leaves, and Save and Back with their questions. The
// profile is the one stored when the sheet opened; Save applies the form to the profile as
// stored then, and never brings back a profile deleted meanwhile. When the sheet goes, the
// current profile is applied again.

#include "models/common.h"
#include "models/profile.h"
#include "providers/container.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <memory>
#include <optional>

namespace app::profiles {

// The form as typed.
struct ProfileForm {
    QString name;
    QString url;
    bool autoUpdate = true;
    QString interval;
};

// Field key ("name", "url", "interval") to message, for the shown fields that are refused.
QVariantMap validateProfileForm(const ProfileForm& form, bool urlProfile);
// The stored profile with the form applied; an empty hidden interval keeps the old duration.
Profile applyProfileForm(const Profile& stored, const ProfileForm& form);

class EditProfileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The profile's id as decimal text; set once, when the sheet opens.
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileChanged)
    Q_PROPERTY(QString label READ label NOTIFY profileChanged)
    Q_PROPERTY(QString name READ name NOTIFY profileChanged)
    Q_PROPERTY(QString url READ url NOTIFY profileChanged)
    Q_PROPERTY(bool isUrl READ isUrl NOTIFY profileChanged)
    Q_PROPERTY(bool autoUpdate READ autoUpdate NOTIFY profileChanged)
    Q_PROPERTY(QString interval READ interval NOTIFY profileChanged)
    Q_PROPERTY(bool hasFileInfo READ hasFileInfo NOTIFY fileInfoChanged)
    Q_PROPERTY(QString fileDesc READ fileDesc NOTIFY fileInfoChanged)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The refused fields' messages (field key to message) of the last Save, whether the button
    // or Back's "save the changes?" ran it.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)

public:
    explicit EditProfileState(QObject* parent = nullptr);
    EditProfileState(ProviderContainer& container, QObject* parent = nullptr);
    ~EditProfileState() override;

    QString profileId() const { return m_profile ? QString::number(m_profile->id) : QString(); }
    void setProfileId(const QString& id);
    QString label() const { return m_profile ? m_profile->realLabel() : QString(); }
    QString name() const { return m_profile ? m_profile->label : QString(); }
    QString url() const { return m_profile ? m_profile->url : QString(); }
    bool isUrl() const { return m_profile && !m_profile->url.isEmpty(); }
    bool autoUpdate() const { return m_profile && m_profile->autoUpdate; }
    QString interval() const;
    bool hasFileInfo() const { return m_fileInfo.has_value(); }
    QString fileDesc() const;
    bool hasPending() const { return m_pending.has_value(); }
    bool busy() const { return m_busy; }
    QVariantMap errors() const { return m_errors; }

    Q_INVOKABLE QVariantMap validate(const QString& name, const QString& url, bool autoUpdate,
                                     const QString& interval) const;
    // Checks, then saves without waiting; emits closeRequested once stored. A refused form
    // shows its messages (`errors`, also answered) and saves nothing.
    Q_INVOKABLE QVariantMap save(const QString& name, const QString& url, bool autoUpdate,
                                 const QString& interval);
    // Back: without pending content closes at once; with it asks whether to save.
    Q_INVOKABLE void back(const QString& name, const QString& url, bool autoUpdate,
                          const QString& interval);
    // The text the editor starts from (read from the stored file the first time); emits
    // editorText.
    Q_INVOKABLE void openEditor();
    // The editor's save: the core checks the text; emits editorDone with it unless refused.
    Q_INVOKABLE void checkEditorText(const QString& text);
    // Whether the editor may close with this text without asking.
    Q_INVOKABLE bool editorUnchanged(const QString& text) const;
    // The editor returned a text: it becomes the cached text and the pending content.
    Q_INVOKABLE void takeEditorText(const QString& text);
    Q_INVOKABLE void upload();

    QCoro::Task<bool> runSave(ProfileForm form);
    QCoro::Task<void> runUpload();
    QCoro::Task<std::optional<QString>> runOpenEditor();

signals:
    void profileChanged();
    void fileInfoChanged();
    void pendingChanged();
    void busyChanged();
    void errorsChanged();
    void closeRequested();
    void editorText(const QString& text);
    void editorDone(const QString& text);

private:
    void setBusy(bool busy);
    // Checks the form and shows what is refused; true when nothing is.
    bool check(const ProfileForm& form);
    void setPending(QByteArray bytes);
    QCoro::Task<void> readFileInfo();

    ProviderContainer& m_container;
    std::optional<Profile> m_profile;
    std::optional<FileInfo> m_fileInfo;
    std::optional<QString> m_cachedText;
    std::optional<QByteArray> m_pending;
    bool m_busy = false;
    QVariantMap m_errors;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::profiles
