#include "view/filter.h"

#include <cctype>
#include <cstring>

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
    Contains
};

struct Filter::Node {
    Op op;
    std::vector<std::shared_ptr<const Node>> terms; /* Or, And: all of them; Not: one */
    size_t field = 0;                               /* index into fields_ */
    bool isNumber = false;
    uint64_t number = 0;
    std::string text;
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
    uint64_t number = 0;
};

bool IsWordChar(char c)
{
    return std::isalnum((unsigned char)c) || c == '_' || c == '.' || c == ':' || c == '-';
}

/* Splits the expression; false with `error` at a bad character or string. */
bool Tokenize(const std::string &text, std::vector<Token> &out, std::string &error)
{
    static const char *const kSymbols[] = {"==", "!=", "<=", ">=", "&&", "||",
                                           "<",  ">",  "!",  "(",  ")"};
    size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        if (c == ' ' || c == '\t') {
            at++;
            continue;
        }
        Token token{Token::Word, "", at + 1};
        if (c == '"') {
            size_t i = at + 1;
            for (; i < text.size() && text[i] != '"'; i++) {
                if (text[i] == '\\' && i + 1 < text.size())
                    i++;
                token.text.push_back(text[i]);
            }
            if (i == text.size()) {
                error = "column " + std::to_string(at + 1) + ": the string has no closing '\"'";
                return false;
            }
            token.kind = Token::String;
            at = i + 1;
        } else if (IsWordChar(c)) {
            size_t i = at;
            while (i < text.size() && IsWordChar(text[i]))
                i++;
            token.text = text.substr(at, i - at);
            at = i;
            uint8_t address[6];
            if (std::isdigit((unsigned char)c) &&
                ParseWhole(token.text, UINT64_MAX, token.number)) {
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
    {"==", Op::Equal},          {"!=", Op::NotEqual}, {"<", Op::Less},
    {"<=", Op::LessEqual},      {">", Op::Greater},   {">=", Op::GreaterEqual},
    {"contains", Op::Contains},
};

/* Recursive descent over the tokens, one function a rule of the grammar. */
class Parser {
  public:
    Parser(const std::vector<Token> &tokens, std::vector<FieldPath> &fields)
        : tokens_(tokens), fields_(fields)
    {}

    std::shared_ptr<const Filter::Node> Whole(std::string &error)
    {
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
                return Value(*node, comparison.text) ? node : nullptr;
            }
        }
        return node;
    }

    bool Value(Filter::Node &node, const char *op)
    {
        const Token &value = Peek();
        bool ordered = node.op != Op::Equal && node.op != Op::NotEqual && node.op != Op::Contains;
        if (value.kind == Token::Number && node.op != Op::Contains) {
            node.isNumber = true;
            node.number = value.number;
        } else if (value.kind == Token::String && !ordered) {
            node.text = value.text;
        } else {
            Expected(ordered ? std::string("a number after '") + op + "'"
                     : node.op == Op::Contains
                         ? "a string after 'contains'"
                         : std::string("a number or a string after '") + op + "'");
            return false;
        }
        at_++;
        return true;
    }

    const std::vector<Token> &tokens_;
    std::vector<FieldPath> &fields_;
    size_t at_ = 0;
    int depth_ = 0;
    std::string error_;
};

bool Compare(const Filter::Node &node, const ZymDecodeField &field)
{
    if (!node.isNumber)
        return node.op == Op::Contains ? std::strstr(field.value, node.text.c_str()) != nullptr
                                       : node.text == field.value;
    uint64_t number;
    if (!FieldNumber(field, number))
        return false;
    switch (node.op) {
    case Op::Less:
        return number < node.number;
    case Op::LessEqual:
        return number <= node.number;
    case Op::Greater:
        return number > node.number;
    case Op::GreaterEqual:
        return number >= node.number;
    default:
        return number == node.number;
    }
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
    return !root_ || Evaluate(*root_, fields_, frame, found);
}

}  // namespace cli
