// Tokens and the parser of the expression language (grammar in ocl.h).
//
// The parser is recursive descent with one token of lookahead. Two limits keep hostile texts
// from exhausting the stack: the recursion of the parser itself and the height of the tree
// (a chain "a.a.a..." or "1+1+1..." grows the tree without recursing in the parser, but the
// typing and evaluation passes recurse over it).
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/bold/oclast.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace bold_ocl {

namespace {

// Each level of parentheses takes three frames of the parser.
constexpr Integer MaxParseDepth = 600;
constexpr Integer MaxTreeHeight = 200;

// Bytes from 0x80 up count as letters, so a UTF-8 name stays in one piece without being decoded.
// The parameter is unsigned because std::isalpha is undefined for negative char values.
bool IsNameStart(unsigned char c) { return c == '_' || std::isalpha(c) || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c); }

// 1-based character position of byte offset I (an invalid byte counts as one character).
class TPosMap {
 public:
  // Keeps a reference, so the text must outlive the map. At only walks forward from where the last
  // call stopped, so offsets must be asked for in rising order; a smaller offset gets the current
  // position. In return, all calls together cost one pass over the text.
  explicit TPosMap(const String& S) : FS(S) {}
  Integer At(size_t I) {
    while (FByte < I && FByte < FS.size()) {
      unsigned char c = FS[FByte];
      // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
      // 14, so three; 0xF0 >> 3 is 30, so four. A stray continuation byte falls through to 1. With
      // the bytes C3 A9 2B, offset 2 is thus character 2.
      size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
      // A lead byte whose continuation is missing counts as one character.
      for (size_t k = 1; k < n; ++k)
        if (FByte + k >= FS.size() || (static_cast<unsigned char>(FS[FByte + k]) & 0xC0) != 0x80) {
          n = 1;
          break;
        }
      FByte += n;
      ++FChar;
    }
    return FChar;
  }

 private:
  const String& FS;
  size_t FByte = 0;
  Integer FChar = 1;
};

}  // namespace

// The result ends with exactly one otEnd token, even for an empty text. The parser's Peek and Take
// depend on that token being there.
std::vector<TOclToken> Tokenize(const String& Text) {
  std::vector<TOclToken> out;
  TPosMap pos(Text);
  size_t i = 0, n = Text.size();
  // Emits the len bytes at i as a token and moves i past them. The text and the position must be
  // read before i moves.
  auto sym = [&](TOclTokenKind k, size_t len) {
    TOclToken t;
    t.Kind = k;
    t.Text = Text.substr(i, len);
    t.Pos = pos.At(i);
    out.push_back(std::move(t));
    i += len;
  };
  while (i < n) {
    unsigned char c = Text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // Tested before the switch, because there the first '-' would become a minus. So "1--1" is the
    // number 1 followed by a comment.
    if (c == '-' && i + 1 < n && Text[i + 1] == '-') {  // a comment to the end of the line
      while (i < n && Text[i] != '\n') ++i;
      continue;
    }
    // A number token never carries a sign; ParseUnary attaches a leading minus.
    if (std::isdigit(c)) {
      size_t start = i;
      while (i < n && std::isdigit(static_cast<unsigned char>(Text[i]))) ++i;
      bool real = false;
      // The dot belongs to the number only when a digit follows. "1.5" is one real, while "1.abs"
      // is the integer 1, a dot and a name.
      if (i + 1 < n && Text[i] == '.' && std::isdigit(static_cast<unsigned char>(Text[i + 1]))) {
        real = true;
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(Text[i]))) ++i;
      }
      if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
        // j looks ahead and i moves only once a digit of the exponent is found. "2e3" is a real,
        // but "2ex" leaves i on the 'e' and gives the integer 2 and the name "ex".
        size_t j = i + 1;
        if (j < n && (Text[j] == '+' || Text[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(Text[j]))) {
          real = true;
          i = j;
          while (i < n && std::isdigit(static_cast<unsigned char>(Text[i]))) ++i;
        }
      }
      TOclToken t;
      t.Text = Text.substr(start, i - start);
      t.Pos = pos.At(start);
      // strtod and strtoll set errno on failure but do not clear it on success, so an old value
      // would look like a range error.
      errno = 0;
      if (real) {
        t.Kind = otReal;
        t.RealValue = std::strtod(t.Text.c_str(), nullptr);
        // ERANGE is also reported for underflow, where the result is close to zero. The comparison
        // with 1 lets those tiny values pass and rejects only overflow.
        if (errno == ERANGE && (t.RealValue > 1 || t.RealValue < -1))
          RaiseOcl("Number out of range", t.Pos, Text);
      } else {
        t.Kind = otInteger;
        long long v = std::strtoll(t.Text.c_str(), nullptr, 10);
        // 2147483648 is allowed here only as the magnitude of -2147483648 (see ParseUnary).
        if (errno == ERANGE || v > 2147483648LL) RaiseOcl("Integer out of range", t.Pos, Text);
        t.IntValue = v;
      }
      out.push_back(std::move(t));
      continue;
    }
    if (IsNameStart(c)) {
      size_t start = i;
      while (i < n && IsNameChar(static_cast<unsigned char>(Text[i]))) ++i;
      TOclToken t;
      t.Kind = otName;
      t.Text = Text.substr(start, i - start);
      t.Pos = pos.At(start);
      out.push_back(std::move(t));
      continue;
    }
    if (c == '\'') {
      TOclToken t;
      t.Kind = otString;
      // The position is that of the opening quote, so an unterminated string is reported where it
      // starts and not at the end of the text.
      t.Pos = pos.At(i);
      ++i;
      for (;;) {
        if (i >= n) RaiseOcl("Unterminated string", t.Pos, Text);
        if (Text[i] == '\'') {
          // Two quotes in a row stand for one quote inside the string: 'it''s' gives the text
          // it's. A single quote ends the string.
          if (i + 1 < n && Text[i + 1] == '\'') {
            t.Text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.Text += Text[i++];
      }
      out.push_back(std::move(t));
      continue;
    }
    // The continue in each case belongs to the outer while loop. Only the default leaves the
    // switch and reaches the error below it.
    switch (c) {
      case '(': sym(otLParen, 1); continue;
      case ')': sym(otRParen, 1); continue;
      case '.': sym(otDot, 1); continue;
      case ',': sym(otComma, 1); continue;
      case '|': sym(otBar, 1); continue;
      case ':': sym(otColon, 1); continue;
      case '+': sym(otPlus, 1); continue;
      case '*': sym(otStar, 1); continue;
      case '/': sym(otSlash, 1); continue;
      case '=': sym(otEq, 1); continue;
      case '-':
        if (i + 1 < n && Text[i + 1] == '>') sym(otArrow, 2);
        else sym(otMinus, 1);
        continue;
      case '<':
        if (i + 1 < n && Text[i + 1] == '>') sym(otNe, 2);
        else if (i + 1 < n && Text[i + 1] == '=') sym(otLe, 2);
        else sym(otLt, 1);
        continue;
      case '>':
        if (i + 1 < n && Text[i + 1] == '=') sym(otGe, 2);
        else sym(otGt, 1);
        continue;
      default: break;
    }
    // A control character is shown by its number, byte 7 as "#7". Bytes from 0x80 up do not get
    // here, as they start a name.
    String shown = c >= 0x20 && c < 0x7F ? String(1, static_cast<char>(c))
                                         : Format("#%d", {Integer(c)});
    RaiseOcl(Format("Unexpected character '%s'", {shown}), pos.At(i), Text);
  }
  // The end token stands one past the last character, so an error at the end of "1+" is reported
  // at position 3.
  TOclToken end;
  end.Kind = otEnd;
  end.Pos = pos.At(n);
  out.push_back(end);
  return out;
}

namespace {

class TParser {
 public:
  TParser(const String& Text) : FText(Text), FTokens(Tokenize(Text)) {}

  // Answers nullptr for a text with nothing but blanks and comments; TypeTree takes such a tree as
  // the context itself. Tokens left after a complete expression are an error: "1 2" raises at the
  // 2.
  TOclNodePtr ParseAll() {
    if (Peek().Kind == otEnd) return nullptr;
    TOclNodePtr n = ParseExpr();
    if (Peek().Kind != otEnd) Unexpected();
    return n;
  }

 private:
  // Counts the parser's own recursion.
  struct TDepth {
    // Held as a local by the methods that can recurse, so that the count falls again on every way
    // out. ParseExpr, ParseUnary and ParsePrimary each hold one, which makes three per pair of
    // parentheses: 199 nested pairs reach 600 and pass, the 200th raises.
    TParser& P;
    explicit TDepth(TParser& AP) : P(AP) {
      if (++P.FDepth > MaxParseDepth) RaiseOcl("Expression is nested too deeply", P.Peek().Pos, P.FText);
    }
    ~TDepth() { --P.FDepth; }
  };

  // Looking past the end answers the end token, so callers need no bounds check. The reference
  // stays valid after Take, since the token list does not change once it is built.
  const TOclToken& Peek(size_t Ahead = 0) const {
    size_t k = FCur + Ahead;
    return k < FTokens.size() ? FTokens[k] : FTokens.back();
  }
  TOclToken Take() {
    TOclToken t = Peek();
    // Stays on the end token instead of stepping over it, which keeps FCur a valid index.
    if (FCur < FTokens.size() - 1) ++FCur;
    return t;
  }
  // Keywords have no token kind of their own; they arrive as otName and are told apart by their
  // text. A quoted 'and' is an otString and so is not a keyword.
  bool IsKeyword(const TOclToken& T, const char* K) const {
    return T.Kind == otName && SameText(T.Text, K);
  }
  bool AtKeyword(const char* K) const { return IsKeyword(Peek(), K); }
  [[noreturn]] void Unexpected() const {
    const TOclToken& t = Peek();
    if (t.Kind == otEnd) RaiseOcl("Unexpected end of expression", t.Pos, FText);
    String shown = t.Kind == otString ? "'" + t.Text + "'" : t.Text;
    RaiseOcl(Format("Unexpected %s", {shown}), t.Pos, FText);
  }
  void Expect(TOclTokenKind K, const char* Shown) {
    if (Peek().Kind != K) {
      const TOclToken& t = Peek();
      String found = t.Kind == otEnd ? String("end of expression") : t.Text;
      RaiseOcl(Format("'%s' expected but %s found", {Shown, found}), t.Pos, FText);
    }
    Take();
  }
  void ExpectKeyword(const char* K) {
    if (!AtKeyword(K)) {
      const TOclToken& t = Peek();
      String found = t.Kind == otEnd ? String("end of expression") : t.Text;
      RaiseOcl(Format("'%s' expected but %s found", {K, found}), t.Pos, FText);
    }
    Take();
  }
  // These words cannot name a member, an iterator or a bare identifier. ParseStep and ParsePrimary
  // ask here before they accept a name.
  static bool IsReserved(const String& S) {
    static const char* const words[] = {"if", "then", "else", "endif", "and", "or", "xor",
                                        "implies", "not", "div", "mod", "true", "false",
                                        "nil", "self"};
    for (const char* w : words)
      if (SameText(S, w)) return true;
    return false;
  }
  TOclNodePtr Make(TOclNodeKind K, Integer Pos) {
    auto n = std::make_unique<TOclNode>();
    n->Kind = K;
    n->Pos = Pos;
    return n;
  }
  // Sets the height from the children and enforces the limit.
  TOclNodePtr Seal(TOclNodePtr N) {
    // The children must be attached before the call, since the height is one more than that of the
    // tallest child. In "a.b.c" the step b is one higher than a, and c one higher than b.
    // Parentheses make no node and add nothing.
    Integer h = 0;
    for (auto* c : {N->A.get(), N->B.get(), N->C.get()})
      if (c && c->Depth > h) h = c->Depth;
    for (auto& a : N->Args)
      if (a->Depth > h) h = a->Depth;
    N->Depth = h + 1;
    if (N->Depth > MaxTreeHeight) RaiseOcl("Expression is nested too deeply", N->Pos, FText);
    return N;
  }
  // Pos is the place of the operator, not of the left operand, so typing errors about the operands
  // point at the operator.
  TOclNodePtr Binary(TOclOperator Op, Integer Pos, TOclNodePtr L, TOclNodePtr R) {
    auto n = Make(onkBinary, Pos);
    n->Op = Op;
    n->A = std::move(L);
    n->B = std::move(R);
    return Seal(std::move(n));
  }

  // Entry point for every nested expression. From here each level calls the next tighter one:
  // implies, or, xor, and, comparison, additive, multiplicative, unary, postfix, primary. The loop
  // in each binary level groups to the left, so "5-2-1" is (5-2)-1.
  TOclNodePtr ParseExpr() {
    TDepth d(*this);
    return ParseImplies();
  }
  TOclNodePtr ParseImplies() {
    TOclNodePtr l = ParseOr();
    while (AtKeyword("implies")) {
      Integer p = Take().Pos;
      l = Binary(opImplies, p, std::move(l), ParseOr());
    }
    return l;
  }
  TOclNodePtr ParseOr() {
    TOclNodePtr l = ParseXor();
    while (AtKeyword("or")) {
      Integer p = Take().Pos;
      l = Binary(opOr, p, std::move(l), ParseXor());
    }
    return l;
  }
  TOclNodePtr ParseXor() {
    TOclNodePtr l = ParseAnd();
    while (AtKeyword("xor")) {
      Integer p = Take().Pos;
      l = Binary(opXor, p, std::move(l), ParseAnd());
    }
    return l;
  }
  TOclNodePtr ParseAnd() {
    TOclNodePtr l = ParseCompare();
    while (AtKeyword("and")) {
      Integer p = Take().Pos;
      l = Binary(opAnd, p, std::move(l), ParseCompare());
    }
    return l;
  }
  TOclNodePtr ParseCompare() {
    TOclNodePtr l = ParseAdditive();
    // All comparisons share one level and chain to the left. "1 < 2 < 3" parses as (1 < 2) < 3,
    // which TypeBinary then rejects because a Boolean cannot be ordered against a number.
    for (;;) {
      TOclOperator op;
      switch (Peek().Kind) {
        case otEq: op = opEq; break;
        case otNe: op = opNe; break;
        case otLt: op = opLt; break;
        case otGt: op = opGt; break;
        case otLe: op = opLe; break;
        case otGe: op = opGe; break;
        default: return l;
      }
      Integer p = Take().Pos;
      l = Binary(op, p, std::move(l), ParseAdditive());
    }
  }
  TOclNodePtr ParseAdditive() {
    TOclNodePtr l = ParseMultiplicative();
    for (;;) {
      TOclOperator op;
      if (Peek().Kind == otPlus) op = opAdd;
      else if (Peek().Kind == otMinus) op = opSub;
      else return l;
      Integer p = Take().Pos;
      l = Binary(op, p, std::move(l), ParseMultiplicative());
    }
  }
  TOclNodePtr ParseMultiplicative() {
    TOclNodePtr l = ParseUnary();
    for (;;) {
      TOclOperator op;
      if (Peek().Kind == otStar) op = opMul;
      else if (Peek().Kind == otSlash) op = opDivide;
      else if (AtKeyword("div")) op = opIntDiv;
      else if (AtKeyword("mod")) op = opMod;
      else return l;
      Integer p = Take().Pos;
      l = Binary(op, p, std::move(l), ParseUnary());
    }
  }
  TOclNodePtr ParseUnary() {
    // Counted here as well, because "not not not a" recurses through this method alone. Since
    // unary binds tighter than comparison, "not a = b" means (not a) = b.
    TDepth d(*this);
    if (AtKeyword("not") || Peek().Kind == otMinus) {
      TOclToken t = Take();
      // A minus before a number literal is part of the literal ("-1", "-2147483648").
      if (t.Kind == otMinus && (Peek().Kind == otInteger || Peek().Kind == otReal) &&
          !(Peek(1).Kind == otDot || Peek(1).Kind == otArrow)) {
        TOclToken num = Take();
        if (num.Kind == otInteger) {
          auto n = Make(onkInteger, t.Pos);
          n->IntValue = -num.IntValue;
          return Seal(std::move(n));
        }
        auto n = Make(onkReal, t.Pos);
        n->RealValue = -num.RealValue;
        return Seal(std::move(n));
      }
      auto n = Make(onkUnary, t.Pos);
      n->Op = t.Kind == otMinus ? opNeg : opNot;
      n->A = ParseUnary();
      return Seal(std::move(n));
    }
    return ParsePostfix();
  }
  TOclNodePtr ParsePostfix() {
    // Each step wraps what was read so far as its source, so "a.b->size" becomes the arrow step
    // over the dot step over a.
    TOclNodePtr n = ParsePrimary();
    for (;;) {
      if (Peek().Kind == otDot) {
        Take();
        n = ParseStep(onkDot, std::move(n));
      } else if (Peek().Kind == otArrow) {
        Take();
        n = ParseStep(onkArrow, std::move(n));
      } else {
        return n;
      }
    }
  }
  TOclNodePtr ParseStep(TOclNodeKind K, TOclNodePtr Source) {
    const TOclToken& t = Peek();
    if (t.Kind != otName || IsReserved(t.Text)) {
      String found = t.Kind == otEnd ? String("end of expression") : t.Text;
      RaiseOcl(Format("Name expected but %s found", {found}), t.Pos, FText);
    }
    TOclToken name = Take();
    auto n = Make(K, name.Pos);
    n->Name = name.Text;
    n->A = std::move(Source);
    if (Peek().Kind == otLParen) {
      Take();
      // TypeDot looks for a member only when there are no parentheses, so "x.length" may be a
      // member while "x.length()" is taken as an operation.
      n->HasParens = true;
      // An explicit iterator: "a |" or "a : Type |".
      if (K == onkArrow && Peek().Kind == otName && !IsReserved(Peek().Text)) {
        if (Peek(1).Kind == otBar) {
          n->IterName = Take().Text;
          Take();
        } else if (Peek(1).Kind == otColon && Peek(2).Kind == otName && Peek(3).Kind == otBar) {
          n->IterName = Take().Text;
          Take();
          n->IterTypeName = Take().Text;
          Take();
        }
      }
      if (Peek().Kind != otRParen) {
        // Replaces the frame that ParsePrimary has already given back, so nested calls also cost
        // three frames per level.
        TDepth d(*this);
        for (;;) {
          n->Args.push_back(ParseExpr());
          if (Peek().Kind != otComma) break;
          Take();
        }
      }
      Expect(otRParen, ")");
      if (!n->IterName.empty() && n->Args.size() != 1)
        RaiseOcl("An iterator needs exactly one body", n->Pos, FText);
    }
    return Seal(std::move(n));
  }
  TOclNodePtr ParsePrimary() {
    TDepth d(*this);
    const TOclToken& t = Peek();
    switch (t.Kind) {
      case otInteger: {
        // The tokenizer lets 2147483648 through for the sake of the negative literal. A number
        // that reaches this point has no minus joined to it, so the limit is one lower.
        if (t.IntValue > 2147483647LL) RaiseOcl("Integer out of range", t.Pos, FText);
        auto n = Make(onkInteger, t.Pos);
        n->IntValue = Take().IntValue;
        return n;
      }
      case otReal: {
        auto n = Make(onkReal, t.Pos);
        n->RealValue = Take().RealValue;
        return n;
      }
      case otString: {
        auto n = Make(onkString, t.Pos);
        n->StrValue = Take().Text;
        return n;
      }
      case otLParen: {
        Take();
        // The inner node is returned as it is; grouping shows only in the shape of the tree.
        TOclNodePtr n = ParseExpr();
        Expect(otRParen, ")");
        return n;
      }
      case otName: break;
      default: Unexpected();
    }
    if (AtKeyword("true") || AtKeyword("false")) {
      auto n = Make(onkBoolean, t.Pos);
      n->BoolValue = SameText(Take().Text, "true");
      return n;
    }
    if (AtKeyword("nil")) return Make(onkNil, Take().Pos);
    if (AtKeyword("self")) return Make(onkSelf, Take().Pos);
    if (AtKeyword("if")) {
      // A is the condition, B the then branch and C the else branch. Both else and endif are
      // required, so nested ifs are never ambiguous.
      auto n = Make(onkIf, Take().Pos);
      n->A = ParseExpr();
      ExpectKeyword("then");
      n->B = ParseExpr();
      ExpectKeyword("else");
      n->C = ParseExpr();
      ExpectKeyword("endif");
      return Seal(std::move(n));
    }
    // The reserved words that can start an operand are dealt with above. What remains, such as
    // "then" or "div", is out of place here.
    if (IsReserved(t.Text)) Unexpected();
    auto n = Make(onkName, t.Pos);
    n->Name = Take().Text;
    return n;
  }

  const String& FText;
  std::vector<TOclToken> FTokens;
  size_t FCur = 0;
  Integer FDepth = 0;
};

}  // namespace

TOclNodePtr Parse(const String& Text) { return TParser(Text).ParseAll(); }

// Does not return, and callers count on that: they go on after a failed check as if it had held.
void RaiseOcl(const String& Message, Integer Pos, const String& Text) {
  throw EBoldOCLError(Message, Pos, Text);
}

}  // namespace bold_ocl

// For the text "1+" the message reads: Unexpected end of expression at position 3 in '1+'.
EBoldOCLError::EBoldOCLError(const String& AReason, Integer APosition, const String& AExpression)
    : EBold(AReason + " at position " + std::to_string(APosition) + " in '" + AExpression + "'"),
      FReason(AReason),
      FPosition(APosition),
      FExpression(AExpression) {}
