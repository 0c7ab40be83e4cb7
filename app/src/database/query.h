#pragma once

// A query as the data-access objects hand it out: a description that the caller runs once or
// observes.

#include "database/connection.h"

namespace app {

template <class T>
class Query {
public:
    using Runner = std::function<T(Session&)>;

    Query(Connection& connection, TableSet reads, Runner run)
        : m_connection(&connection)
        , m_reads(reads)
        , m_run(std::move(run)) {}

    // The current result.
    QCoro::Task<T> get() const { return m_connection->run<T>(m_run); }
    // The current result at once, then a fresh one after every committed write to a table the
    // query reads.
    std::unique_ptr<Watch<T>> watch() const { return m_connection->watch<T>(m_reads, m_run); }
    // Runs the query on the database thread, inside other work.
    T runOn(Session& session) const { return m_run(session); }

    TableSet reads() const { return m_reads; }

private:
    Connection* m_connection;
    TableSet m_reads;
    Runner m_run;
};

} // namespace app
