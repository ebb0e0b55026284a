#include "view/filter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>

#include "text/parse.h"
#include "text/text.h"
#include "view/field_values.h"

namespace cli {

enum class Op {
    Or,
    And,
    Not,
    Exists,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains,
    Matches,
    BitAnd,
    In
};

/* One value of a comparison or of a set: a number, a range of numbers
 * (sets only) or a string. */
struct Value {
    bool isNumber = false;
    Number number, high; /* high: a range's last number, else number */
    std::string text;
};

struct Filter::Node {
    Op op;
    std::vector<std::shared_ptr<const Node>> terms; /* Or, And: all of them; Not: one */
    size_t field = 0;                               /* index into fields_ */
    std::vector<Value> values;                      /* one, or a set's */
    std::shared_ptr<const std::regex> pattern;      /* Matches */
};

namespace {

struct Token {
    enum Kind {
        End,
        Word,
        Number,
        String,
        Symbol
    } kind;
    std::string text; /* a string's contents; else as written */
    size_t column;    /* 1-based */
    cli::Number number;
};

// With ':' and '-' in the set, an address stays one word. The cast matters because isalnum is
// undefined for a negative char.
bool IsWordChar(char c)
{
    return std::isalnum((unsigned char)c) || c == '_' || c == '.' || c == ':' || c == '-';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower((unsigned char)c));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

/* The string that opens at text[at] into `out`, its escapes undone: \xNN a
 * byte, \n \r \t, a backslash before any other character that character.
 * One past its closing quote, or 0 with `error`. */
size_t String(const std::string &text, size_t at, std::string &out, std::string &error)
{
    for (size_t i = at + 1; i < text.size(); i++) {
        char c = text[i];
        if (c == '"')
            return i + 1;
        if (c != '\\' || i + 1 == text.size()) {
            out.push_back(c);
            continue;
        }
        c = text[++i];
        if (c == 'x') {
            int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "column " + std::to_string(i) + ": \\x takes two hex digits";
                return 0;
            }
            out.push_back(char(high << 4 | low));
            i += 2;
        } else {
            out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
        }
    }
    error = "column " + std::to_string(at + 1) + ": the string has no closing '\"'";
    return 0;
}

/* Splits the expression; false with `error` at a bad character or string. */
bool Tokenize(const std::string &text, std::vector<Token> &out, std::string &error)
{
    static const char *const kSymbols[] = {"==", "!=", "<=", ">=", "&&", "||", "<", ">",
                                           "!",  "(",  ")",  "&",  "{",  "}",  ","};
    size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        if (c == ' ' || c == '\t') {
            at++;
            continue;
        }
        Token token{Token::Word, "", at + 1};
        if (c == '"') {
            size_t end = String(text, at, token.text, error);
            if (!end)
                return false;
            token.kind = Token::String;
            at = end;
        } else if (IsWordChar(c)) {
            size_t i = at;
            while (i < text.size() && IsWordChar(text[i]))
                i++;
            token.text = text.substr(at, i - at);
            at = i;
            uint8_t address[6];
            bool numeric = std::isdigit((unsigned char)c) ||
                           (c == '-' && std::isdigit((unsigned char)token.text[1]));
            if (numeric && ParseNumber(token.text, token.number)) {
                token.kind = Token::Number;
            } else if (token.text.size() == 17 && ParseAddress(token.text, address)) {
                token.kind = Token::String;
                token.text = FormatAddress(address);
            }
        } else {
            for (const char *symbol : kSymbols) {
                if (text.compare(at, std::char_traits<char>::length(symbol), symbol) == 0) {
                    token.kind = Token::Symbol;
                    token.text = symbol;
                    break;
                }
            }
            if (token.kind != Token::Symbol) {
                error = "column " + std::to_string(at + 1) + ": unexpected '" + std::string(1, c) +
                        "'";
                return false;
            }
            at += token.text.size();
        }
        out.push_back(token);
    }
    out.push_back(Token{Token::End, "", text.size() + 1});
    return true;
}

std::string Describe(const Token &token)
{
    switch (token.kind) {
    case Token::End:
        return "the end";
    case Token::String:
        return "\"" + token.text + "\"";
    default:
        return "'" + token.text + "'";
    }
}

const struct {
    const char *text;
    Op op;
} kComparisons[] = {
    {"==", Op::Equal},
    {"!=", Op::NotEqual},
    {"<", Op::Less},
    {"<=", Op::LessEqual},
    {">", Op::Greater},
    {">=", Op::GreaterEqual},
    {"contains", Op::Contains},
    {"matches", Op::Matches},
    {"&", Op::BitAnd},
    {"in", Op::In},
};

/* What a pattern holds that its matching pays for: a quantifier that
 * repeats a group holding a quantifier or an alternative, as in (a+)+ or
 * (a|ab)*, or that follows another, as in a** (backtracking over them takes
 * time exponential in the text, which comes from the air); its length with
 * each {n,m} written out as m copies of what it repeats, as the engine
 * unrolls it into states; and
 * a back-reference \N, which names a group the filter does not keep and
 * whose number the engine reads without a bound; and its open repetitions
 * (*, +, ?, {n,}, {n,m}): two of them over the same text, as .*.*, take time
 * that grows with a power of the text's length. */
struct PatternShape {
    bool repeatsAChoice = false;
    unsigned openRepetitions = 0;
    bool backReference = false;
    uint64_t unrolled = 0; /* held past kFilterMaxUnrolled */
};

/* Whether the character after a backslash, at `i`, makes it a back-reference. */
bool BackReferenceAt(const std::string &p, size_t i)
{
    return i < p.size() && p[i] >= '1' && p[i] <= '9';
}

/* Whether the escape at `i` (after its backslash) is \cX, which takes the
 * character after it, a backslash too, as the engine reads it. */
bool ControlEscapeAt(const std::string &p, size_t i)
{
    return i + 1 < p.size() && p[i] == 'c';
}

PatternShape ShapeOf(const std::string &p)
{
    PatternShape shape;
    shape.unrolled = p.size();
    std::vector<bool> open;     /* of each open group: a quantifier or '|' inside */
    std::vector<size_t> starts; /* where each open group starts */
    bool groupJustClosed = false, closedHeldChoice = false;
    bool quantified = false, lazy = false; /* what is before: a quantifier, its lazy '?' */
    size_t atom = 1;                       /* the bytes of what a quantifier here repeats */
    for (size_t i = 0; i < p.size(); i++) {
        char c = p[i];
        bool quantifier = c == '*' || c == '+' || c == '{' ||
                          (c == '?' && (i == 0 || p[i - 1] != '('));
        if (quantifier) {
            if (quantified && c == '?' && !lazy) {
                lazy = true; /* a*? */
                continue;
            }
            if (quantified || (groupJustClosed && closedHeldChoice))
                shape.repeatsAChoice = true; /* a**, a{2}+, (a+)+, (a|b)* */
            quantified = true;
            lazy = false;
            if (!open.empty())
                open.back() = true;
            bool exact = c == '{'; /* {n}: no choice to make */
            uint64_t count = 0, most = 0;
            while (c == '{' && i + 1 < p.size() && p[i] != '}') {
                char d = p[++i];
                exact = exact && d != ',';
                count = d >= '0' && d <= '9' ? std::min<uint64_t>(count * 10 + (uint64_t)(d - '0'),
                                                                  kFilterMaxUnrolled + 1)
                                             : 0;
                most = std::max(most, count);
            }
            shape.unrolled = std::min<uint64_t>(shape.unrolled + most * atom,
                                                kFilterMaxUnrolled + 1);
            shape.openRepetitions += !exact;
            groupJustClosed = false;
            continue;
        }
        groupJustClosed = false;
        quantified = false;
        size_t start = i;
        atom = 1;
        if (c == '\\') {
            i++;
            atom = 2;
            shape.backReference = shape.backReference || BackReferenceAt(p, i);
            if (ControlEscapeAt(p, i))
                i++, atom = 3; /* \cX: X, whatever it is, is the escape's */
        } else if (c == '[') {
            /* In ECMAScript a ']' at once ends the class: [] matches nothing. */
            i++;
            if (i < p.size() && p[i] == '^')
                i++;
            for (; i < p.size() && p[i] != ']'; i++) {
                if (p[i] != '\\')
                    continue;
                shape.backReference = shape.backReference || BackReferenceAt(p, ++i);
                if (ControlEscapeAt(p, i))
                    i++;
            }
            atom = i - start + 1;
        } else if (c == '(') {
            open.push_back(false);
            starts.push_back(i);
        } else if (c == '|') {
            if (!open.empty())
                open.back() = true;
        } else if (c == ')' && !open.empty()) {
            closedHeldChoice = open.back();
            open.pop_back();
            atom = i - starts.back() + 1;
            starts.pop_back();
            if (closedHeldChoice && !open.empty())
                open.back() = true;
            groupJustClosed = true;
        }
    }
    return shape;
}

/* Recursive descent over the tokens, one function a rule of the grammar. */
class Parser {
  public:
    // Both arguments are kept as references and must outlive the parser.
    Parser(const std::vector<Token> &tokens, std::vector<FieldPath> &fields)
        : tokens_(tokens), fields_(fields)
    {}

    std::shared_ptr<const Filter::Node> Whole(std::string &error)
    {
        // An expression must use up the tokens: "a b" parses a, then reports column 3, where b was
        // found instead of an operator or the end.
        std::shared_ptr<const Filter::Node> node = Expression();
        if (node && Peek().kind != Token::End)
            Expected("'and', 'or' or the end");
        error = error_;
        return error_.empty() ? node : nullptr;
    }

  private:
    using NodePtr = std::shared_ptr<const Filter::Node>;

    const Token &Peek() const
    {
        return tokens_[at_];
    }
    bool Take(const char *text)
    {
        const Token &token = Peek();
        if ((token.kind == Token::Symbol || token.kind == Token::Word) && token.text == text) {
            at_++;
            return true;
        }
        return false;
    }
    NodePtr Expected(const std::string &what)
    {
        if (error_.empty())
            error_ = "column " + std::to_string(Peek().column) + ": expected " + what + ", found " +
                     Describe(Peek());
        return nullptr;
    }
    /* A chain of "or" or of "and" is one node with every term, so a long
     * chain costs no depth; only '(' and 'not' nest. */
    NodePtr Chain(Op op, const char *word, const char *symbol, NodePtr (Parser::*term)())
    {
        NodePtr first = (this->*term)();
        if (!first || !(Take(word) || Take(symbol)))
            return first;
        auto node = std::make_shared<Filter::Node>();
        node->op = op;
        node->terms.push_back(first);
        do {
            NodePtr next = (this->*term)();
            if (!next)
                return nullptr;
            node->terms.push_back(next);
        } while (Take(word) || Take(symbol));
        return node;
    }

    NodePtr Expression()
    {
        return Chain(Op::Or, "or", "||", &Parser::Conjunction);
    }

    NodePtr Conjunction()
    {
        return Chain(Op::And, "and", "&&", &Parser::Unary);
    }

    /* One more level of '(' or 'not'; false past kFilterMaxNesting. */
    bool Deeper()
    {
        if (++depth_ <= kFilterMaxNesting)
            return true;
        if (error_.empty())
            error_ = "column " + std::to_string(tokens_[at_ - 1].column) +
                     ": the expression nests deeper than " + std::to_string(kFilterMaxNesting) +
                     " levels of '(' and 'not'";
        return false;
    }

    NodePtr Unary()
    {
        if (Take("not") || Take("!")) {
            if (!Deeper())
                return nullptr;
            NodePtr inner = Unary();
            depth_--;
            if (!inner)
                return nullptr;
            auto node = std::make_shared<Filter::Node>();
            node->op = Op::Not;
            node->terms.push_back(inner);
            return node;
        }
        if (Take("(")) {
            if (!Deeper())
                return nullptr;
            NodePtr inner = Expression();
            depth_--;
            if (inner && !Take(")"))
                return Expected("')'");
            return inner;
        }
        if (Take("exists"))
            return Field(true);
        return Field(false);
    }

    /* FIELD, with a comparison unless `existsOnly`. */
    NodePtr Field(bool existsOnly)
    {
        const Token &name = Peek();
        if (name.kind != Token::Word)
            return Expected(existsOnly ? "a field name" : "a field name, 'not', 'exists' or '('");
        FieldPath path;
        std::string problem;
        if (!ParseFieldPath(name.text, path, problem)) {
            error_ = "column " + std::to_string(name.column) + ": " + problem;
            return nullptr;
        }
        at_++;
        auto node = std::make_shared<Filter::Node>();
        node->op = Op::Exists;
        node->field = fields_.size();
        fields_.push_back(path);
        if (existsOnly)
            return node;
        for (const auto &comparison : kComparisons) {
            if (Take(comparison.text)) {
                node->op = comparison.op;
                bool ok = node->op == Op::In ? Set(*node) : Operand(*node, comparison.text);
                return ok ? node : nullptr;
            }
        }
        return node;
    }

    /* A value at the current token, of what `op` compares; false with the
     * error set. */
    bool TakeValue(Op op, const char *text, Value &out)
    {
        const Token &value = Peek();
        bool ordered = op == Op::Less || op == Op::LessEqual || op == Op::Greater ||
                       op == Op::GreaterEqual;
        bool stringOnly = op == Op::Contains || op == Op::Matches;
        bool number = value.kind == Token::Number && !stringOnly &&
                      (op != Op::BitAnd || value.number.IsWhole());
        bool string = value.kind == Token::String && !ordered && op != Op::BitAnd;
        if (!number && !string && !(op == Op::In && Range(value, out))) {
            std::string after = std::string(" after '") + text + "'";
            Expected(op == Op::BitAnd ? "a whole number" + after
                     : ordered        ? "a number" + after
                     : stringOnly     ? "a string" + after
                                      : "a number or a string" + after);
            return false;
        }
        if (number) {
            out.isNumber = true;
            out.number = out.high = value.number;
        } else if (string) {
            out.text = value.text;
        }
        at_++;
        return true;
    }

    /* "1..5" in a set. */
    static bool Range(const Token &token, Value &out)
    {
        size_t dots = token.text.find("..");
        if (token.kind != Token::Word || dots == std::string::npos)
            return false;
        if (!ParseNumber(token.text.substr(0, dots), out.number) ||
            !ParseNumber(token.text.substr(dots + 2), out.high))
            return false;
        out.isNumber = true;
        return true;
    }

    bool Operand(Filter::Node &node, const char *text)
    {
        Value value;
        size_t column = Peek().column;
        if (!TakeValue(node.op, text, value))
            return false;
        if (node.op == Op::Matches && !Compile(node, value.text, column))
            return false;
        node.values.push_back(value);
        return true;
    }

    /* "{" VALUE { [","] VALUE } "}" */
    bool Set(Filter::Node &node)
    {
        if (!Take("{")) {
            Expected("'{' after 'in'");
            return false;
        }
        do {
            Value value;
            if (!TakeValue(Op::In, "in", value))
                return false;
            node.values.push_back(value);
            Take(",");
        } while (!Take("}"));
        return true;
    }

    bool Compile(Filter::Node &node, const std::string &pattern, size_t column)
    {
        std::string where = "column " + std::to_string(column) + ": ";
        if (pattern.size() > kFilterMaxPattern) {
            error_ = where + "the regular expression is longer than " +
                     std::to_string(kFilterMaxPattern) + " bytes";
            return false;
        }
        PatternShape shape = ShapeOf(pattern);
        if (shape.repeatsAChoice) {
            error_ = where + "a repetition may repeat no repetition and no '|' (as (a+)+, a** or "
                             "(a|b)*, whose matching could take time exponential in the text)";
            return false;
        }
        if (shape.openRepetitions > 1) {
            error_ = where + "a regular expression may hold one open repetition (*, +, ?, {n,} " +
                     "or {n,m}); this one has " + std::to_string(shape.openRepetitions) +
                     " (two over the same text take time that grows with a power of its " +
                     "length; 'contains' or two 'matches' joined by 'and' say it instead)";
            return false;
        }
        if (shape.backReference) {
            error_ = where + "the regular expression has a back-reference (\\1 to \\9), which "
                             "matches nothing here: groups are not kept";
            return false;
        }
        if (shape.unrolled > kFilterMaxUnrolled) {
            error_ = where + "the regular expression with its counts {n,m} written out is " +
                     "longer than " + std::to_string(kFilterMaxUnrolled) + " bytes";
            return false;
        }
        try {
            node.pattern = std::make_shared<const std::regex>(
                pattern, std::regex::ECMAScript | std::regex::icase | std::regex::nosubs);
        } catch (const std::regex_error &e) {
            error_ = where + "not a regular expression: " + e.what();
            return false;
        }
        return true;
    }

    const std::vector<Token> &tokens_;
    std::vector<FieldPath> &fields_;
    size_t at_ = 0;
    int depth_ = 0;
    std::string error_;
};

/* A field's display text, or its bytes as they are (a text from the air
 * with bytes that its display escapes), against a string. */
bool TextEqual(const Value &value, const ZymDecodeField &field)
{
    const std::string &t = value.text;
    return t == field.value || (field.rawLength == t.size() &&
                                (t.empty() || std::memcmp(field.raw, t.data(), t.size()) == 0));
}

bool TextContains(const Value &value, const ZymDecodeField &field)
{
    const std::string &t = value.text;
    if (std::strstr(field.value, t.c_str()))
        return true;
    const char *raw = reinterpret_cast<const char *>(field.raw);
    return field.raw &&
           std::search(raw, raw + field.rawLength, t.begin(), t.end()) != raw + field.rawLength;
}

bool TextMatches(const std::regex &pattern, const ZymDecodeField &field)
{
    size_t size = std::strlen(field.value);
    if (size > kFilterMaxMatchText)
        return false;
    try {
        return std::regex_search(field.value, field.value + size, pattern);
    } catch (const std::regex_error &) {
        return false; /* too complex for this text */
    }
}

bool NumberIs(Op op, const Value &value, const Number &number)
{
    int order = CompareNumbers(number, value.number);
    switch (op) {
    case Op::Less:
        return order < 0;
    case Op::LessEqual:
        return order <= 0;
    case Op::Greater:
        return order > 0;
    case Op::GreaterEqual:
        return order >= 0;
    case Op::BitAnd:
        return number.IsWhole() && (number.whole & value.number.whole) != 0;
    case Op::In:
        return order >= 0 && CompareNumbers(number, value.high) <= 0;
    default:
        return order == 0;
    }
}

bool Compare(const Filter::Node &node, const Value &value, const ZymDecodeField &field)
{
    if (node.op == Op::Matches)
        return TextMatches(*node.pattern, field);
    if (!value.isNumber)
        return node.op == Op::Contains ? TextContains(value, field) : TextEqual(value, field);
    cli::Number number;
    return FieldNumber(field, number) && NumberIs(node.op, value, number);
}

bool Compare(const Filter::Node &node, const ZymDecodeField &field)
{
    for (const Value &value : node.values) {
        if (Compare(node, value, field))
            return true;
    }
    return false;
}

bool Evaluate(const Filter::Node &node, const std::vector<FieldPath> &fields, FrameFields &frame,
              std::vector<const ZymDecodeField *> &found)
{
    switch (node.op) {
    case Op::Or:
        for (const auto &term : node.terms) {
            if (Evaluate(*term, fields, frame, found))
                return true;
        }
        return false;
    case Op::And:
        for (const auto &term : node.terms) {
            if (!Evaluate(*term, fields, frame, found))
                return false;
        }
        return true;
    case Op::Not:
        return !Evaluate(*node.terms[0], fields, frame, found);
    default:
        break;
    }
    frame.Find(fields[node.field], found);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&frame](const ZymDecodeField *f) { return frame.CutShort(*f); }),
                found.end());
    if (node.op == Op::Exists)
        return !found.empty();
    bool equal = false;
    for (const ZymDecodeField *field : found) {
        if (node.op == Op::NotEqual)
            equal = equal || Compare(node, *field);
        else if (Compare(node, *field))
            return true;
    }
    return node.op == Op::NotEqual && !found.empty() && !equal;
}

}  // namespace

bool Filter::Parse(const std::string &text, std::string &error)
{
    std::vector<Token> tokens;
    // Cleared so that the indexes of the new nodes start at 0.
    fields_.clear();
    if (!Tokenize(text, tokens, error))
        return false;
    Parser parser(tokens, fields_);
    root_ = parser.Whole(error);
    return root_ != nullptr;
}

bool Filter::Matches(FrameFields &frame) const
{
    std::vector<const ZymDecodeField *> found;
    // Without a tree each frame passes, as with a Filter that was not given an expression.
    return !root_ || Evaluate(*root_, fields_, frame, found);
}

}  // namespace cli
