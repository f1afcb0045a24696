/*
 * Looks up one HKEY_LOCAL_MACHINE value by scanning the prefix's system.reg once, from top to
 * bottom. machineValue checks who owns the prefix, opens the file through RegularFile and checks
 * its header. It then tracks whether the latest section header names the wanted key, and within
 * that section compares value names case-insensitively. The first matching line's data goes to
 * parseRegistryData, which turns Wine's text forms into the bytes the ANSI query returns.
 * machineString keeps only REG_SZ and REG_EXPAND_SZ results and strips their final zero.
 */
#include "WindowsRegistry.h"

#include "AppError.h"
#include "RegularFile.h"

#include <QFile>
#include <QTextStream>

namespace platform {

namespace {

bool isHexDigit(QChar c) { return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')); }
bool isOctalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); }

// A quoted registry string at the start of text, with Wine's escapes: \\,
// \", the C letters, \xH to \xHHHH and \O to \OOO. Its value, and where it ends.
std::optional<QString> unquote(QStringView text, qsizetype* end)
{
    // *end is written only when a closing quote is found. When it returns nothing (no opening
    // quote, or the text runs out first), *end keeps its old value.
    if (!text.startsWith(QLatin1Char('"')))
        return std::nullopt;
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            *end = i + 1;
            return value;
        }
        // A backslash that is the last character of the text is kept as a literal.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            value += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('x')) {
            qsizetype digits = 0;
            // Reads at most four hex digits, stopping at the first non-hex one. For example
            // "\x41z" reads two digits, and i then moves past both.
            while (digits < 4 && i + 1 + digits < text.size() && isHexDigit(text[i + 1 + digits]))
                ++digits;
            // "\x" followed by no hex digit yields just the letter x.
            if (digits == 0) {
                value += next;
                continue;
            }
            value += QChar(text.mid(i + 1, digits).toUShort(nullptr, 16));
            i += digits;
            continue;
        }
        if (isOctalDigit(next)) {
            // next is already the first octal digit, so the count starts at 1 and the digits are
            // read from i. For "\101" three digits are read, and i is left on the last of them.
            qsizetype digits = 1;
            while (digits < 3 && i + digits < text.size() && isOctalDigit(text[i + digits]))
                ++digits;
            value += QChar(text.mid(i, digits).toUShort(nullptr, 8));
            i += digits - 1;
            continue;
        }
        static const QString letters = QStringLiteral("abefnrtv");
        static const char16_t controls[] = {u'\a', u'\b', 0x1b, u'\f', u'\n', u'\r', u'\t', u'\v'};
        const qsizetype letter = letters.indexOf(next);
        value += letter >= 0 ? QChar(controls[letter]) : next;
    }
    return std::nullopt;
}

// A section header "[Software\\Microsoft\\...] 1234" gives its key path.
QString keyOfHeader(const QString& line)
{
    // Cutting at the last ']' drops the number that follows the header, and Wine's doubled
    // backslashes become single ones.
    const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
    QString key = line.mid(1, close - 1);
    key.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return key;
}

QString normalisedKey(QString key)
{
    // Accepts '/' as a separator and strips surrounding backslashes, so "\SOFTWARE\X\" matches the
    // header of SOFTWARE\X.
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

bool isStringType(quint32 type) { return type == RegSz || type == RegExpandSz || type == RegMultiSz; }

// The registry keeps strings in UTF-16; the ANSI query converts them.
QString fromUtf16(const QByteArray& bytes)
{
    QString text;
    // Bytes are read as little-endian pairs; an odd final byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(static_cast<char16_t>(static_cast<quint8>(bytes[i]) | static_cast<quint8>(bytes[i + 1]) << 8));
    return text;
}

std::optional<QByteArray> hexBytes(QStringView list)
{
    QByteArray bytes;
    for (QStringView piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        bool ok = false;
        const uint byte = piece.toUInt(&ok, 16);
        // Each piece must be one or two hex digits, so a piece such as "100" makes the whole list
        // fail.
        if (!ok || byte > 0xff || piece.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace

QByteArray toAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() <= 0xff ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}

std::optional<RegistryValue> parseRegistryData(QStringView data)
{
    data = data.trimmed();
    RegistryValue value;
    qsizetype end = 0;
    if (data.startsWith(QLatin1Char('"'))) {
        const auto text = unquote(data, &end);
        if (!text)
            return std::nullopt;
        value.type = RegSz;
        // String data keeps a terminating zero byte, as the ANSI query returns it.
        value.data = toAnsi(*text) + '\0';
        return value;
    }
    if (data.startsWith(QStringLiteral("str("))) {
        const qsizetype close = data.indexOf(QStringLiteral("):"));
        bool ok = false;
        // close > 4 needs at least one digit between "str(" and "):". For example, str(2):"%A%"
        // gives type 2 (REG_EXPAND_SZ) with the quoted text after the colon.
        value.type = close > 4 ? data.mid(4, close - 4).toUInt(&ok, 16) : 0;
        const auto text = ok ? unquote(data.mid(close + 2), &end) : std::nullopt;
        if (!text)
            return std::nullopt;
        value.data = toAnsi(*text) + '\0';
        return value;
    }
    if (data.startsWith(QStringLiteral("dword:"))) {
        bool ok = false;
        const QStringView digits = data.mid(6);
        const quint32 number = digits.toUInt(&ok, 16);
        // At most eight hex digits are allowed, one 32-bit number.
        if (!ok || digits.size() > 8)
            return std::nullopt;
        value.type = RegDword;
        // Stored least significant byte first: dword:00000102 gives the bytes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.append(static_cast<char>((number >> shift) & 0xff));
        return value;
    }
    if (data.startsWith(QStringLiteral("hex"))) {
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        const QStringView head = data.left(colon);
        value.type = RegBinary;
        if (head != QStringLiteral("hex")) {
            bool ok = false;
            if (!head.startsWith(QStringLiteral("hex(")) || !head.endsWith(QLatin1Char(')')))
                return std::nullopt;
            // The number in hex(N) is the type in hex: hex(7) gives REG_MULTI_SZ, and plain "hex"
            // keeps REG_BINARY.
            value.type = head.mid(4, head.size() - 5).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
        }
        const auto bytes = hexBytes(data.mid(colon + 1));
        if (!bytes)
            return std::nullopt;
        // For string types Wine writes UTF-16 bytes, which are converted to ANSI here; every other
        // type keeps its raw bytes.
        value.data = isStringType(value.type) ? toAnsi(fromUtf16(*bytes)) : *bytes;
        return value;
    }
    return std::nullopt;
}

std::optional<RegistryValue> WindowsRegistry::machineValue(const QString& key, const QString& valueName) const
{
    // Throws for a prefix owned by another user before the file is touched.
    m_host.requireOwnPrefix();
    const QString path = m_host.prefix() + QStringLiteral("/system.reg");
    RegularFile opened(path);
    if (opened.outcome() == RegularFile::Outcome::Missing)
        return std::nullopt;
    // A FIFO or a device in the registry's place is no registry, and reading
    // it could wait for ever.
    QFile file;
    if (!opened.handTo(file, QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(ErrorCode::PermissionDenied, path);

    // Told from its first bytes: a file that is no registry may be one
    // endless line, which is never read whole.
    static const QByteArray header("WINE REGISTRY Version");
    // peek leaves the header in the buffer, and the readLine below then skips the whole first
    // line.
    if (file.peek(header.size()) != header)
        throw AppError(ErrorCode::InvalidCall, path, QStringLiteral("This is not a registry file."));
    QTextStream in(&file);
    in.readLine();

    const QString wantedKey = normalisedKey(key);
    bool inKey = false;
    while (!in.atEnd()) {
        QString line = in.readLine();
        // Long hex data goes on over lines that end in a backslash.
        while (line.endsWith(QLatin1Char('\\')) && line.contains(QStringLiteral("=hex")) && !in.atEnd()) {
            line.chop(1);
            line += in.readLine().trimmed();
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Each header sets inKey again, so values are taken only from a section whose key
            // matches.
            inKey = keyOfHeader(line).compare(wantedKey, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inKey)
            continue;
        QString name;
        qsizetype afterName = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            // '@' is the default value; name stays empty, which matches an empty valueName.
            afterName = 1;
        } else if (auto quoted = unquote(line, &afterName)) {
            name = *quoted;
        } else {
            continue;
        }
        if (name.compare(valueName, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView data = QStringView(line).mid(afterName);
        if (!data.startsWith(QLatin1Char('=')))
            continue;
        // The first line with a matching name decides the result: if its data does not parse,
        // nothing is returned and later lines are not searched.
        return parseRegistryData(data.mid(1));
    }
    return std::nullopt;
}

std::optional<QString> WindowsRegistry::machineString(const QString& key, const QString& valueName) const
{
    const auto value = machineValue(key, valueName);
    if (!value || (value->type != RegSz && value->type != RegExpandSz))
        return std::nullopt;
    QByteArray bytes = value->data;
    // Strips the zero that parseRegistryData appended, then reads the bytes as Latin-1, the
    // encoding toAnsi wrote.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QString::fromLatin1(bytes);
}

} // namespace platform
