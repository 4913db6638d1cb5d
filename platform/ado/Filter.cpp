/*
 * Turns the filter and sort texts of a recordset into structures that can be applied row by row. A
 * filter text is cut into tokens, parsed by recursive descent into a tree of FilterNode, and the
 * tree is then evaluated against one row of the result set at a time. Column names become indexes
 * and literals are converted while parsing, so evaluation only reads cells and compares. A tree or
 * a list of sort keys therefore fits only a set with the columns it was parsed against. Trailing
 * spaces and letter case do not count when texts are compared, in filters and in sorting alike.
 */
#include "Filter.h"

#include "Values.h"

#include <QRegularExpression>

namespace ado::detail {

namespace {

// The kind of a column decides what a literal is converted to, and through the literal's type how
// cells are compared with it.
enum class Kind { Text, Number, Date, Bool };

// A type not listed here counts as text: its literal stays a string and its cells are compared in
// their text form, so that '10' sorts below '9'.
Kind kindOf(DataTypeEnum t) {
    switch (t) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adTinyInt:
    case adBigInt:
    case adNumeric:
        return Kind::Number;
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
        return Kind::Date;
    case adBoolean:
        return Kind::Bool;
    default:
        return Kind::Text;
    }
}

// Cuts spaces only; tabs and line ends stay. A text of nothing but spaces becomes empty.
QString trimEnd(QString s) {
    int n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    s.truncate(n);
    return s;
}

QString textForm(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    return vbText(v);
}

// Being noreturn, it lets callers go on without a return or an else: columnOf ends with it, and
// convert reads its optional right after the check.
[[noreturn]] void bad(const QString& text, const QString& why) {
    // Both texts go into one arg call, which fills the markers in a single pass. With two chained
    // calls, a filter holding LIKE '%1' would have its own %1 replaced by the reason.
    throwLayer(err::InvalidArgument,
               QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or "
                              "are in conflict with one another (filter \"%1\": %2).")
                   .arg(text, why));
}

// The text of a String, a Date or a bracketed Name comes without its delimiters; a Number keeps
// its characters as written, and its value is judged only in convert.
struct Token {
    enum Type { Name, String, Date, Number, Op, LParen, RParen, Word, End } type;
    QString text;
};

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '(') {
            out.push_back({Token::LParen, "("});
            ++i;
        } else if (c == ')') {
            out.push_back({Token::RParen, ")"});
            ++i;
        } else if (c == '\'' || c == '"') {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    bad(s, QStringLiteral("a quote is not closed"));
                if (s[j] == c) {
                    // A doubled quote stands for one: 'O''Brien' gives O'Brien. The other quote
                    // character needs no doubling inside.
                    if (j + 1 < n && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s[j++];
            }
            out.push_back({Token::String, v});
            i = j + 1;
        } else if (c == '#') {
            const int j = s.indexOf('#', i + 1);
            if (j < 0)
                bad(s, QStringLiteral("a date is not closed with #"));
            out.push_back({Token::Date, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c == '[') {
            const int j = s.indexOf(']', i + 1);
            if (j < 0)
                bad(s, QStringLiteral("a [name] is not closed"));
            out.push_back({Token::Name, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            QString op(c);
            // Takes the second character of <=, >=, != and <>. A lone ! is rejected below, and !=
            // is passed on as <>, so the parser knows one spelling of unequal.
            if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>')))
                op += s[++i];
            ++i;
            if (op == "!")
                bad(s, QStringLiteral("unknown operator !"));
            out.push_back({Token::Op, op == "!=" ? QStringLiteral("<>") : op});
        } else if (c.isDigit() || ((c == '-' || c == '+' || c == '.') && i + 1 < n &&
                                   (s[i + 1].isDigit() || s[i + 1] == '.'))) {
            // A sign belongs to the number only at its start or right after an e, so 1e-5 is one
            // token. The shape is not checked here: 1.2.3 passes as a token and fails in convert
            // if the column is numeric.
            int j = i + 1;
            while (j < n &&
                   (s[j].isDigit() || s[j] == '.' || s[j] == 'e' || s[j] == 'E' ||
                    ((s[j] == '-' || s[j] == '+') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == '_') {
            int j = i + 1;
            // A # may stand inside a name but not begin one, since at the start of a token it
            // opens a date.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '$' || s[j] == '#'))
                ++j;
            const QString w = s.mid(i, j - i);
            // A column named like one of these words has to be written in brackets or quotes. True
            // and False are not among them and so arrive as Name tokens, which factor accepts as
            // values of Bool columns.
            static const QStringList words = {"and", "or", "like", "is", "not", "null"};
            out.push_back({words.contains(w.toLower()) ? Token::Word : Token::Name, w});
            i = j;
        } else
            bad(s, QStringLiteral("unexpected \"%1\"").arg(c));
    }
    // The closing End token lets the parser look at the current token without a bounds check.
    out.push_back({Token::End, {}});
    return out;
}

class Parser {
public:
    // The text is tokenized here, so an unclosed quote or an unknown character throws before
    // parsing begins.
    Parser(const QString& text, const ResultSet& set)
        : text_(text), set_(set), t_(tokenize(text)) {}

    std::shared_ptr<FilterNode> parse() {
        auto node = orExpr();
        // Whatever is left after a complete expression is an error, such as the second comparison
        // in "a = 1 b = 2".
        if (peek().type != Token::End)
            bad(text_, QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return node;
    }

private:
    const Token& peek() const { return t_[pos_]; }
    // May step over End, but each caller then finds a type it does not accept and throws, so pos_
    // is not used past the last token.
    const Token& next() { return t_[pos_++]; }
    // Consumes the word only when it matches; otherwise the position stays and another word can be
    // tried.
    bool word(const char* w) {
        if (peek().type == Token::Word &&
            peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Its operands are whole AND runs, so AND binds tighter: "a = 1 or b = 2 and c = 3" is an Or
    // of a = 1 and the And of the other two.
    std::shared_ptr<FilterNode> orExpr() {
        return chain("or", FilterNode::Or, [this] { return andExpr(); });
    }
    std::shared_ptr<FilterNode> andExpr() {
        return chain("and", FilterNode::And, [this] { return factor(); });
    }

    // operand (joiner operand)*, one node for the whole run.
    template <typename Operand>
    std::shared_ptr<FilterNode> chain(const char* joiner, FilterNode::Kind kind, Operand operand) {
        auto first = operand();
        // Only looks at the joiner, without consuming it, so that a single operand is returned as
        // it is and gets no group node around it.
        if (peek().type != Token::Word ||
            peek().text.compare(QLatin1String(joiner), Qt::CaseInsensitive) != 0)
            return first;
        auto node = std::make_shared<FilterNode>();
        node->kind = kind;
        node->children.push_back(first);
        while (word(joiner))
            node->children.push_back(operand());
        return node;
    }

    // Reads a parenthesized expression or one comparison. The column comes first and its kind is
    // found at once, because the conversion of the literal depends on it.
    std::shared_ptr<FilterNode> factor() {
        if (peek().type == Token::LParen) {
            next();
            auto node = orExpr();
            if (next().type != Token::RParen)
                bad(text_, QStringLiteral("a ( is not closed"));
            return node;
        }
        const Token name = next();
        // A quoted text is accepted as a column name too; the position in front of the operator
        // tells it from a value.
        if (name.type != Token::Name && name.type != Token::String)
            bad(text_, QStringLiteral("a column name is expected"));
        auto node = std::make_shared<FilterNode>();
        node->column = columnOf(name.text);
        const Kind kind = kindOf(set_.columns[node->column].type);
        if (word("is")) {
            const bool negated = word("not");
            if (!word("null"))
                bad(text_, QStringLiteral("IS must be followed by NULL or NOT NULL"));
            node->op = negated ? FilterNode::NotNull : FilterNode::IsNull;
            return node;
        }
        bool notLike = false;
        if (word("not")) {
            // LIKE is only looked at here; the test below consumes it for both LIKE and NOT LIKE.
            if (peek().type != Token::Word || peek().text.compare("like", Qt::CaseInsensitive) != 0)
                bad(text_, QStringLiteral("NOT must be followed by LIKE"));
            notLike = true;
        }
        if (word("like")) {
            const Token v = next();
            if (v.type != Token::String)
                bad(text_, QStringLiteral("LIKE needs a quoted pattern"));
            QString re;
            // Both * and % stand for any run of characters, wherever they occur; everything else
            // is escaped to match itself. The pattern 'a.b*' becomes ^a\.b.*$.
            for (QChar ch : trimEnd(v.text))
                re += (ch == '*' || ch == '%') ? QStringLiteral(".*")
                                               : QRegularExpression::escape(QString(ch));
            node->op = FilterNode::Like;
            node->like = QRegularExpression("^" + re + "$",
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
            node->negated = notLike;
            return node;
        }
        const Token op = next();
        if (op.type != Token::Op)
            bad(text_, QStringLiteral("an operator is expected after %1").arg(name.text));
        static const QMap<QString, FilterNode::Op> ops = {
            {"=", FilterNode::Eq}, {"<>", FilterNode::Ne}, {"<", FilterNode::Lt},
            {">", FilterNode::Gt}, {"<=", FilterNode::Le}, {">=", FilterNode::Ge}};
        node->op = ops.value(op.text);
        const Token v = next();
        // Comparisons with NULL become the IS forms, because passes rejects a NULL cell before it
        // gets to = or <>.
        if (v.type == Token::Word && v.text.compare("null", Qt::CaseInsensitive) == 0) {
            if (node->op == FilterNode::Eq)
                node->op = FilterNode::IsNull;
            else if (node->op == FilterNode::Ne)
                node->op = FilterNode::NotNull;
            else
                bad(text_, QStringLiteral("NULL can only be compared with = or <>"));
            return node;
        }
        if (v.type != Token::String && v.type != Token::Number && v.type != Token::Date &&
            !(v.type == Token::Name && kind == Kind::Bool))
            bad(text_, QStringLiteral("a value is expected after %1").arg(op.text));
        node->value = convert(v, kind);
        return node;
    }

    // Names are compared without case, and of several columns with the same name the first is
    // taken.
    int columnOf(const QString& name) {
        for (size_t i = 0; i < set_.columns.size(); ++i)
            if (set_.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        bad(text_, QStringLiteral("no column %1").arg(name));
    }

    // Converting once at parse time makes a bad literal fail with the filter text in its message,
    // before any row is read.
    QVariant convert(const Token& v, Kind kind) {
        switch (kind) {
        case Kind::Text:
            // The token's characters are kept even when they were written as a number, so 01234
            // against a text column keeps its leading zero.
            return trimEnd(v.text);
        case Kind::Number: {
            auto d = parseNumberText(v.text);
            if (!d)
                bad(text_, QStringLiteral("%1 is not a number").arg(v.text));
            return *d;
        }
        case Kind::Date: {
            auto dt = parseDateText(v.text);
            if (!dt)
                bad(text_, QStringLiteral("%1 is not a date").arg(v.text));
            return *dt;
        }
        case Kind::Bool: {
            // The conversion's own error is replaced by one that names the filter, as for the
            // other kinds.
            try {
                return vbBool(QVariant(v.text));
            } catch (const qb::RuntimeError&) {
                bad(text_, QStringLiteral("%1 is not True or False").arg(v.text));
            }
        }
        }
        return {};
    }

    QString text_;
    // Held by reference: the set must outlive the parser. The tree keeps column indexes and no
    // link to the set.
    const ResultSet& set_;
    std::vector<Token> t_;
    size_t pos_ = 0;
};

int compareTexts(const QString& a, const QString& b) {
    return trimEnd(a).compare(trimEnd(b), Qt::CaseInsensitive);
}

// The literal's type picks the comparison and the cell is converted to it, not the other way
// round. A conversion that fails throws, which passes catches.
int compareValues(const QVariant& row, const QVariant& literal) {
    switch (literal.metaType().id()) {
    case QMetaType::Double: {
        const double a = vbDouble(row), b = literal.toDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime a = vbDateTime(row), b = literal.toDateTime();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    case QMetaType::Bool:
        // False counts as 0 and True as 1, so False is less than True.
        return int(vbBool(row)) - int(literal.toBool());
    default:
        return compareTexts(textForm(row), literal.toString());
    }
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

// An empty or blank text is malformed too: the first token is then End, where a column name is
// expected.
std::shared_ptr<FilterNode> parseFilter(const QString& text, const ResultSet& set) {
    return Parser(text, set).parse();
}

// Evaluates the tree recursively; And stops at the first child that fails, Or at the first that
// holds. The row is numbered within the set itself.
bool passes(const FilterNode& node, const ResultSet& set, long row) {
    switch (node.kind) {
    case FilterNode::And:
        for (const auto& c : node.children)
            if (!passes(*c, set, row))
                return false;
        return true;
    case FilterNode::Or:
        for (const auto& c : node.children)
            if (passes(*c, set, row))
                return true;
        return false;
    case FilterNode::Compare:
        break;
    }
    const QVariant v = set.value(row, node.column);
    if (node.op == FilterNode::IsNull)
        return isNull(v);
    if (node.op == FilterNode::NotNull)
        return !isNull(v);
    // Past the two NULL tests, a NULL cell fails every comparison, including <> and NOT LIKE. This
    // has to come before the negation below, which would otherwise let NULL cells through.
    if (isNull(v))
        return false;
    if (node.op == FilterNode::Like) {
        // The cell loses its trailing spaces just as the pattern did, so padded values still match
        // a pattern without a wildcard at its end.
        const bool match = node.like.match(trimEnd(textForm(v))).hasMatch();
        return node.negated ? !match : match;
    }
    int c;
    try {
        c = compareValues(v, node.value);
    } catch (const qb::RuntimeError&) {
        return false; // a cell that cannot be read as the column's kind matches nothing
    }
    switch (node.op) {
    case FilterNode::Eq:
        return c == 0;
    case FilterNode::Ne:
        return c != 0;
    case FilterNode::Lt:
        return c < 0;
    case FilterNode::Gt:
        return c > 0;
    case FilterNode::Le:
        return c <= 0;
    case FilterNode::Ge:
        return c >= 0;
    // Like, IsNull and NotNull have returned above.
    default:
        return false;
    }
}

// Gives column index and descending flag in the order written: "Name DESC, [Id]" yields Name with
// true, then Id with false. Empty parts between commas are skipped, and an empty text gives no
// keys.
std::vector<std::pair<int, bool>> parseSort(const QString& text, const ResultSet& set) {
    std::vector<std::pair<int, bool>> keys;
    for (QString part : text.split(',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        bool desc = false;
        // The direction needs white space before it, so a column called Desc standing alone is
        // still read as a name.
        static const QRegularExpression dir("\\s+(ASC|DESC)$",
                                            QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(part);
        if (m.hasMatch()) {
            desc = m.captured(1).compare("desc", Qt::CaseInsensitive) == 0;
            part.truncate(m.capturedStart());
        }
        part = part.trimmed();
        // Brackets can be recognized only after the direction is cut off, since "[Unit Price]
        // DESC" does not end in one.
        if (part.startsWith('[') && part.endsWith(']'))
            part = part.mid(1, part.size() - 2);
        int column = -1;
        for (size_t i = 0; i < set.columns.size(); ++i)
            if (set.columns[i].name.compare(part, Qt::CaseInsensitive) == 0) {
                column = int(i);
                break;
            }
        if (column < 0)
            throwLayer(err::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal (sort column %1).")
                           .arg(part));
        keys.emplace_back(column, desc);
    }
    return keys;
}

// Knows nothing of the direction; the descending flag of the sort key is left to the caller.
int compareForSort(const QVariant& a, const QVariant& b) {
    const bool an = isNull(a), bn = isNull(b);
    // Two NULLs are equal, and a NULL comes before any value. The conversions below can then count
    // on two real values.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // One string is enough to compare both values as texts, so this test must precede those that
    // look only at the type of the first value.
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return compareTexts(textForm(a), textForm(b));
    if (a.metaType().id() == QMetaType::QDate || a.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = vbDateTime(a), y = vbDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QTime) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    const QMetaType amount = QMetaType::fromType<qb::Currency>();
    // Two currency amounts are compared as they are, without the rounding a detour through double
    // could bring.
    if (a.metaType() == amount && b.metaType() == amount) {
        const auto order = a.value<qb::Currency>() <=> b.value<qb::Currency>();
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    // The remaining types are compared as doubles.
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace ado::detail
