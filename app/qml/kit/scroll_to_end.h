#pragma once

// Keeps a live list at its end while entries arrive, and tells its owner when the user scrolls.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QAbstractItemModel;

namespace app::kit {

class ScrollToEndBox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The list: a Flickable, ListView or anything with contentY, contentHeight and originY.
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    // The entries shown: a list compared element by element, or a model whose row changes count
    // as a new list.
    Q_PROPERTY(QVariant dataSource READ dataSource WRITE setDataSource NOTIFY dataSourceChanged)
    // Auto-scroll is on.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // The list is laid out in reverse (newest entry at the top): its far end is its top.
    Q_PROPERTY(bool reversed READ reversed WRITE setReversed NOTIFY reversedChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY scrollingChanged)

public:
    explicit ScrollToEndBox(QObject* parent = nullptr);
    ~ScrollToEndBox() override;

    QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);
    QVariant dataSource() const { return m_dataSource; }
    void setDataSource(const QVariant& source);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool reversed() const { return m_reversed; }
    void setReversed(bool reversed);
    bool scrolling() const;

    // After the current frame, moves the list to its end in 200 ms (ease-out) unless it is
    // there; scrolledToEnd follows either way.
    Q_INVOKABLE void scrollToEnd();

signals:
    void flickableChanged();
    void dataSourceChanged();
    void enabledChanged();
    void reversedChanged();
    void scrollingChanged();
    // The user scrolled the list, whenever it was (the box's own scrolls never count); the box's
    // scrolls still running or waiting are dropped.
    void userScrolled();
    // A scroll to the end has completed (moved or not).
    void scrolledToEnd();

public slots:
    // The user moved the list by a way its flickable does not tell of, such as its scroll bar:
    // taken as their drag.
    void userMoved();

private:
    void onModelChanged();
    void startScroll();
    void finishScroll();

    QPointer<QQuickItem> m_flickable;
    QVariant m_dataSource;
    QPointer<QAbstractItemModel> m_model;
    bool m_enabled = false;
    bool m_reversed = false;
    // Scrolls to the end still moving the list; each aims at the end current when it started.
    int m_running = 0;
    // Bumped by the user's scroll: scrolls asked for before it are dropped.
    int m_generation = 0;
    QList<QPointer<QObject>> m_scrolls;
    QList<QMetaObject::Connection> m_modelConnections;
    QMetaObject::Connection m_movement;
};

// The scroll physics of live lists (requests, logs): clamped at both ends, and a list whose
// content shrank below its offset is put back at its edge at once instead of easing back.
class NextClampingScrollPhysics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    explicit NextClampingScrollPhysics(QObject* parent = nullptr);

    QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);

signals:
    void flickableChanged();

private slots:
    void clamp();

private:
    QPointer<QQuickItem> m_flickable;
};

} // namespace app::kit
