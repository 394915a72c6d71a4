// msg_format.cpp -- the checked message formatter.
#include "strategy/sim/msg_format.h"

#include <cstring>

namespace {

// Formats message texts without printf, checking each placeholder against the kind of its
// argument. msgFormat_ReadPlaceholder parses one placeholder and is shared by msgFormat_Apply,
// which writes the output, and msgFormat_Check, which tests a text beforehand, so both accept the
// same syntax. Apply sends all its output through Out, whose limit keeps it inside the buffer.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends within the buffer's room; the room always leaves the end mark.
struct Out {
    char* p;
    // One less than the buffer's size: a buffer of 8 gives room for 7 characters.
    int room;
    int written = 0;
    // Characters beyond the room are dropped silently, so the padding and copying helpers need no
    // length checks.
    void Put(char c) {
        if (written < room) p[written++] = c;
    }
    void Fill(char c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
    void Copy(const char* s, int n) {
        for (int i = 0; i < n; ++i) Put(s[i]);
    }
    bool Full() const { return written >= room; }
};

// With a maxLength, strnlen stops at that many characters, so a full fixed field needs no end
// mark. A negative maxLength requires one.
int StringLength(const msgArg& a) {
    if (!a.text) return 0;
    if (a.maxLength < 0) return int(std::strlen(a.text));
    return int(strnlen(a.text, size_t(a.maxLength)));
}

// Precision cuts the text before the width is applied: "Robert" under %6.3s gives three spaces and
// "Rob". A null text has length 0, so Copy never reads it.
void PutString(Out& out, const msgPlaceholder& s, const msgArg& a) {
    int n = StringLength(a);
    if (s.precision >= 0 && n > s.precision) n = s.precision;
    int pad = s.width > n ? s.width - n : 0;
    if (!s.leftAlign) out.Fill(' ', pad);
    out.Copy(a.text, n);
    if (s.leftAlign) out.Fill(' ', pad);
}

void PutInteger(Out& out, const msgPlaceholder& s, int32_t value) {
    bool negative = s.conversion != 'u' && value < 0;
    // Negating in unsigned arithmetic also handles the lowest value, -2147483648, whose magnitude
    // does not fit in int32_t.
    uint32_t magnitude = s.conversion == 'u' ? uint32_t(value)
                         : negative          ? 0u - uint32_t(value)
                                             : uint32_t(value);
    // A 32-bit magnitude has at most ten digits. They are stored lowest first and printed
    // backwards.
    char digits[12];
    int n = 0;
    // A precision of 0 prints nothing for 0, as printf does.
    if (!(magnitude == 0 && s.precision == 0)) {
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
    }
    int zeros = s.precision > n ? s.precision - n : 0;
    // For -42 under %6.3d there are 2 digits, 1 zero and the sign, so body is 4 and pad 2, giving
    // two spaces and "-042".
    int body = n + zeros + (negative ? 1 : 0);
    int pad = s.width > body ? s.width - body : 0;
    // As in printf, the zero flag yields to left alignment and to a precision.
    bool padZeros = s.zeroPad && !s.leftAlign && s.precision < 0;
    if (!s.leftAlign && !padZeros) out.Fill(' ', pad);
    // The sign precedes the zero padding, so -42 under %05d prints -0042.
    if (negative) out.Put('-');
    if (padZeros) out.Fill('0', pad);
    out.Fill('0', zeros);
    while (n) out.Put(digits[--n]);
    if (s.leftAlign) out.Fill(' ', pad);
}

// Up to two digits; false when there are more.
bool ReadNumber(const char*& p, int* value) {
    // No digits at all reads as 0 and succeeds, so "%.d" means precision 0. The width is read only
    // when a digit is there, which keeps -1 for none.
    int n = 0, v = 0;
    while (IsDigit(*p)) {
        if (++n > 2) return false;
        v = v * 10 + (*p++ - '0');
    }
    *value = v;
    return true;
}

}  // namespace

// The result is written only on success, and the caller's own position in the text is not moved.
bool msgFormat_ReadPlaceholder(const char* p, msgPlaceholder* placeholder) {
    const char* start = p;
    if (*p != '%') return false;
    ++p;
    msgPlaceholder s{0, false, false, -1, -1, 0};
    if (*p == '%') {
        s.conversion = '%';
        s.length = 2;
        *placeholder = s;
        return true;
    }
    // Zeros are taken as flags before the width is read, so %05d is the zero flag and width 5.
    // Repeated flags count towards the limit of two.
    for (int flags = 0; *p == '-' || *p == '0'; ++p) {
        if (++flags > 2) return false;
        if (*p == '-') s.leftAlign = true;
        else s.zeroPad = true;
    }
    if (IsDigit(*p) && !ReadNumber(p, &s.width)) return false;
    if (*p == '.') {
        ++p;
        if (!ReadNumber(p, &s.precision)) return false;
    }
    if (*p != 's' && *p != 'd' && *p != 'i' && *p != 'u') return false;
    s.conversion = *p++;
    s.length = int(p - start);
    *placeholder = s;
    return true;
}

// A size of 0 or less writes nothing, not even the end mark.
int msgFormat_Apply(char* outBuffer, int size, const char* text, const msgArg* args, int argCount) {
    if (size <= 0) return 0;
    Out out{outBuffer, size - 1};
    int next = 0;
    for (const char* p = text ? text : ""; *p && !out.Full();) {
        msgPlaceholder s;
        // On failure only this one character is copied and reading resumes right after it, so a
        // later "%" gets its own try. %% needs no argument and works after the last one.
        if (*p != '%' || !msgFormat_ReadPlaceholder(p, &s) || (s.conversion != '%' && next >= argCount)) {
            out.Put(*p++);
            continue;
        }
        if (s.conversion == '%') {
            out.Put('%');
        } else {
            const msgArg& a = args[next++];
            bool wantsString = s.conversion == 's';
            if (wantsString != (a.kind == MSG_STRING)) out.Copy(p, s.length);
            else if (wantsString) PutString(out, s, a);
            else PutInteger(out, s, a.number);
        }
        p += s.length;
    }
    // written is at most size - 1, so the end mark fits.
    outBuffer[out.written] = 0;
    return out.written;
}

// The text must not be null. Arguments left over are no error: a text may use fewer than its form
// passes.
bool msgFormat_Check(const char* text, const msgArgKind* kinds, int kindCount, std::string* why) {
    int next = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        msgPlaceholder s;
        std::string at = "placeholder " + std::to_string(next + 1);
        if (!msgFormat_ReadPlaceholder(p, &s)) {
            *why = "a \"%\" that is no placeholder the formatter applies";
            return false;
        }
        // One less than the length, because the loop's own ++p steps over the last character.
        p += s.length - 1;
        if (s.conversion == '%') continue;
        if (next >= kindCount) {
            *why = at + " is past the form's " + std::to_string(kindCount) + " arguments";
            return false;
        }
        bool wantsString = s.conversion == 's';
        if (wantsString != (kinds[next] == MSG_STRING)) {
            *why = at + (wantsString ? " prints a name where the form passes a number"
                                     : " prints a number where the form passes a name");
            return false;
        }
        ++next;
    }
    return true;
}
