#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Firebird error codes the program tests for.
constexpr std::intptr_t fbErrForeignKey = 335544466; // the row is still referenced
constexpr std::intptr_t fbErrUniqueKey = 335544665; // the value already exists
constexpr std::intptr_t fbErrStringTruncation = 335544321; // arithmetic overflow / string truncation
constexpr std::intptr_t fbErrLockConflict = 335544345;
constexpr std::intptr_t fbErrDeadlock = 335544336;
constexpr std::intptr_t fbErrUpdateConflict = 335544451;
constexpr std::intptr_t fbErrLockTimeout = 335544510; // lock time-out on wait transaction

// The one exception of the database layer: every Firebird failure (and every misuse of the layer,
// such as an unknown field or parameter name) arrives as this. Firebird failures carry all gds
// codes of the status vector in order; the layer's own errors carry none.
class EFirebirdError : public std::runtime_error
{
public:
    explicit EFirebirdError(const QString& aMessage, std::vector<std::intptr_t> aGdsCodes = {});

    QString Message() const { return QString::fromUtf8(what()); }
    const std::vector<std::intptr_t>& GdsCodes() const { return fGdsCodes; }
    // The first gds code, 0 for an error of the layer itself.
    std::intptr_t GdsCode() const { return fGdsCodes.empty() ? 0 : fGdsCodes.front(); }
    bool HasGdsCode(std::intptr_t aCode) const;

    bool IsForeignKeyViolation() const { return HasGdsCode(fbErrForeignKey); }
    bool IsUniqueViolation() const { return HasGdsCode(fbErrUniqueKey); }

private:
    std::vector<std::intptr_t> fGdsCodes;
};
