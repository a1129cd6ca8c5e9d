/*
 * Turns key texts and reply pairs into SHA-256 digests, challenge answers and AES-128-CBC
 * ciphertexts through one CryptoAPI AES provider. Every digest and cipher gets its provider from
 * CallProvider, which takes the thread's current Context installed by UseContext or else acquires
 * a provider for that one call. AesCryptWithDerivedKey hashes the cipher key text, hashes that
 * digest again extended by a table row, and hands the second digest and a table IV to AesCbcCrypt.
 * Requests are ciphered and then digested over the ciphertext's byte sum. Responses are first
 * checked against a digest of the job values and deciphered only when it matches.
 */
#include "qel_crypto.h"

#include "protocol_tables.h"

#include <algorithm>
#include <cstring>

namespace vtqeldevc::crypto {
namespace {

constexpr wchar_t kAesProviderName[] = L"Microsoft Enhanced RSA and AES Cryptographic Provider";
// One AES block and one AES-128 key are both 16 bytes, and the same value is the slack the cipher
// buffer needs for padding.
constexpr std::size_t kBlock = 16;

bool IsLowerHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Returns Sha256Digest's code and drops its system error; hex is left untouched on failure, so
// callers must check the result before reading it.
int DigestHex(std::span<const std::uint8_t> data, std::string& hex) {
    Digest digest{};
    DWORD error = 0;
    const int result = Sha256Digest(data, digest, error);
    if (result == kOk) {
        hex = BytesToHexLower(digest);
    }
    return result;
}

// Collapses every detailed code to the 0/-1 convention of the pointer-taking wrappers;
// kOutputTooSmall (2) also becomes -1.
int MapToPlusMinus(int result) {
    return result == kOk ? 0 : -1;
}

// Thread-local, so UseContext scopes on different threads never share a context; null means no
// scope is active on this thread.
thread_local Context* t_context = nullptr;

// The context of the thread's UseContext, or else one of the call's own.
class CallProvider {
public:
    // With a scope active, the shared context is used and own_ stays empty; otherwise own_ holds a
    // provider that is released when this object leaves the calling function. Either path reports
    // an acquisition failure through system_error.
    explicit CallProvider(DWORD& system_error) noexcept {
        if (t_context != nullptr) {
            handle_ = t_context->Get(system_error);
        } else {
            own_ = AcquireAesProvider(system_error);
            handle_ = own_.get();
        }
    }
    HCRYPTPROV get() const noexcept { return handle_; }
    // A zero handle means acquisition failed; every caller turns that into kCryptoApiFailed.
    explicit operator bool() const noexcept { return handle_ != 0; }

private:
    unique_hcryptprov own_;
    HCRYPTPROV handle_ = 0;
};

} // namespace

// Views the characters as bytes without copying, so the span is valid only while the viewed text
// lives.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Only ASCII A to Z are folded and every other character passes through; for example "AB:CD:e1"
// becomes "abcde1".
std::string ChallengeKeyText(std::string_view key_text) {
    std::string text;
    for (char c : key_text) {
        if (c == ':') {
            continue;
        }
        text.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return text;
}

// After "=", the rest is kept as written, case included: "k=SeCrEt" yields "SeCrEt". Without "=",
// FilterHexLower's result is used.
std::string CipherKeyText(std::string_view key_text) {
    const std::size_t equals = key_text.find('=');
    if (equals != std::string_view::npos) {
        return std::string(key_text.substr(equals + 1));
    }
    return FilterHexLower(key_text);
}

// CRYPT_VERIFYCONTEXT asks for a context without a key container, enough for hashing and for keys
// imported as blobs. On failure an empty handle is returned with GetLastError in system_error; on
// success system_error is reset to 0.
unique_hcryptprov AcquireAesProvider(DWORD& system_error) noexcept {
    unique_hcryptprov provider;
    if (!::CryptAcquireContextW(provider.put(), nullptr, kAesProviderName, PROV_RSA_AES,
                                CRYPT_VERIFYCONTEXT)) {
        system_error = ::GetLastError();
        return {};
    }
    system_error = 0;
    return provider;
}

// A provider is acquired only when none is held and kept after success; a failed acquisition
// leaves provider_ empty, so the next Get tries again.
HCRYPTPROV Context::Get(DWORD& system_error) noexcept {
    if (provider_) {
        system_error = 0;
    } else {
        provider_ = AcquireAesProvider(system_error);
    }
    return provider_.get();
}

// The previous thread context is saved for the destructor to restore, so scopes must end in
// reverse order of creation, which block-scoped locals guarantee.
UseContext::UseContext(Context& context) noexcept : previous_(t_context) {
    t_context = &context;
}

UseContext::~UseContext() {
    t_context = previous_;
}

int Sha256Digest(std::span<const std::uint8_t> data, Digest& digest, DWORD& system_error) noexcept {
    // A null pointer with a nonzero size is refused, as is a size that does not fit the DWORD
    // length CryptHashData takes.
    if (data.data() == nullptr && !data.empty()) {
        return kBadBuffer;
    }
    if (data.size() > MAXDWORD) {
        return kBadBuffer;
    }
    const CallProvider provider(system_error);
    if (!provider) {
        return kCryptoApiFailed;
    }
    unique_hcrypthash hash;
    // Empty data is hashed from this valid one-byte address with length 0, so no null pointer
    // reaches CryptHashData.
    const BYTE none = 0;
    DWORD size = 0;
    DWORD size_length = sizeof(size);
    // The reported hash size must equal Digest's 32 bytes before HP_HASHVAL writes into digest, so
    // a different size cannot overrun it. The first failing step stops the chain, and
    // unique_hcrypthash releases the hash on every path.
    if (!::CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, hash.put()) ||
        !::CryptHashData(hash.get(), data.empty() ? &none : data.data(),
                         static_cast<DWORD>(data.size()), 0) ||
        !::CryptGetHashParam(hash.get(), HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &size_length,
                             0) ||
        size != digest.size() ||
        !::CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &size, 0)) {
        system_error = ::GetLastError();
        return kCryptoApiFailed;
    }
    return kOk;
}

int AesCbcCrypt(bool encrypt, std::span<const std::uint8_t> data, std::uint32_t mode,
                std::span<const std::uint8_t> key_material, std::span<const std::uint8_t, 16> iv,
                Bytes& output, DWORD& system_error) {
    system_error = 0;
    // The mode is checked first, then the key length, so even the copying mode 0 needs at least 16
    // bytes of key material.
    if (mode != kModePlain && mode != kModeAes128Cbc) {
        return kUnsupported;
    }
    if (key_material.size() < kBlock || (data.data() == nullptr && !data.empty())) {
        return kBadBuffer;
    }
    if (mode == kModePlain) {
        output.assign(data.begin(), data.end());
        return kOk;
    }
    // rsaenh faults on an empty final block to decipher; nothing sound is in one anyway.
    if (!encrypt && (data.empty() || data.size() % kBlock != 0)) {
        return kBadBuffer;
    }
    // Keeps data.size() + kBlock within a DWORD, so the buffer size cast for CryptEncrypt below
    // cannot wrap.
    if (data.size() > MAXDWORD - kBlock) {
        return kBadBuffer;
    }
    const CallProvider provider(system_error);
    if (!provider) {
        return kCryptoApiFailed;
    }
    // PLAINTEXTKEYBLOB layout: header, key length, then the raw key bytes, passed to
    // CryptImportKey as one byte run.
    struct {
        BLOBHEADER header;
        DWORD key_size;
        BYTE key[kBlock];
    } blob{};
    blob.header.bType = PLAINTEXTKEYBLOB;
    blob.header.bVersion = CUR_BLOB_VERSION;
    blob.header.reserved = 0;
    blob.header.aiKeyAlg = CALG_AES_128;
    blob.key_size = kBlock;
    // The last 16 bytes are used; for the 32-byte digest from AesCryptWithDerivedKey those are
    // bytes 16 to 31.
    std::copy_n(key_material.end() - kBlock, kBlock, blob.key);

    unique_hcryptkey key;
    DWORD padding = PKCS5_PADDING;
    DWORD cipher_mode = CRYPT_MODE_CBC;
    // Padding, IV and CBC mode are all set on the key before use, so one CryptEncrypt or
    // CryptDecrypt call with Final TRUE handles the whole message.
    const bool ready =
        ::CryptImportKey(provider.get(), reinterpret_cast<const BYTE*>(&blob), sizeof(blob), 0, 0,
                         key.put()) &&
        ::CryptSetKeyParam(key.get(), KP_PADDING, reinterpret_cast<const BYTE*>(&padding), 0) &&
        ::CryptSetKeyParam(key.get(), KP_IV, iv.data(), 0) &&
        ::CryptSetKeyParam(key.get(), KP_MODE, reinterpret_cast<const BYTE*>(&cipher_mode), 0);
    // The stack copy of the key is wiped whether or not the import and settings succeeded; from
    // here the cipher uses only the key handle.
    SecureZeroMemory(blob.key, sizeof(blob.key));
    if (!ready) {
        system_error = ::GetLastError();
        return kCryptoApiFailed;
    }
    // PKCS#5 padding grows plaintext by 1 to 16 bytes, so one block of slack is allocated: 20
    // bytes cipher to 32 and 32 to 48. Deciphering works in place and length shrinks to the
    // unpadded size.
    Bytes buffer(data.size() + kBlock);
    std::copy(data.begin(), data.end(), buffer.begin());
    DWORD length = static_cast<DWORD>(data.size());
    const BOOL done = encrypt ? ::CryptEncrypt(key.get(), 0, TRUE, 0, buffer.data(), &length,
                                               static_cast<DWORD>(buffer.size()))
                              : ::CryptDecrypt(key.get(), 0, TRUE, 0, buffer.data(), &length);
    // A length past the buffer is treated as a failure rather than used to resize.
    if (!done || length > buffer.size()) {
        system_error = ::GetLastError();
        return kCryptoApiFailed;
    }
    buffer.resize(length);
    output = std::move(buffer);
    return kOk;
}

// The key is SHA-256(SHA-256(cipher_key_text) followed by the extension row), of which AesCbcCrypt
// uses the last 16 bytes; the IV is the selector's IV row.
int AesCryptWithDerivedKey(std::span<const std::uint8_t> data, std::string_view cipher_key_text,
                           std::uint32_t mode, std::uint32_t selector, Bytes& output,
                           bool encrypt) {
    // A selector past the table, or an entry whose rows fall outside their tables, gives
    // kUnsupported before anything is indexed.
    if (selector >= tables::kCipherSelectors.size()) {
        return kUnsupported;
    }
    const auto& entry = tables::kCipherSelectors[selector];
    if (entry.key_extension_row >= tables::kKeyExtensionRows.size() ||
        entry.iv_row >= tables::kIvRows.size()) {
        return kUnsupported;
    }
    DWORD error = 0;
    Digest d1{};
    int result = Sha256Digest(AsBytes(cipher_key_text), d1, error);
    if (result != kOk) {
        return result;
    }
    // The first 32 bytes take the key text's digest and the extension row follows them; bytes the
    // row does not cover stay zero.
    std::array<std::uint8_t, 48> extended{};
    std::copy(d1.begin(), d1.end(), extended.begin());
    const auto& extension = tables::kKeyExtensionRows[entry.key_extension_row];
    std::copy(extension.begin(), extension.end(), extended.begin() + d1.size());
    Digest d2{};
    result = Sha256Digest(extended, d2, error);
    if (result != kOk) {
        return result;
    }
    return AesCbcCrypt(encrypt, data, mode, d2, tables::kIvRows[entry.iv_row], output, error);
}

// Each pass gathers the current block's bytes in the order of a permutation row, skipping
// positions past the block. The first pass alone appends second_hex's bytes and the texts. The
// constant row picked at selector_position is appended last, and the buffer's SHA-256 becomes the
// next block. With zero passes the output is input_hex's bytes written back as lowercase hex.
int DeriveRounds(std::size_t variant, std::string_view input_hex, std::string_view second_hex,
                 std::span<const std::string_view> texts, std::string& output) {
    if (variant >= tables::kPassVariants.size()) {
        return kBadBuffer;
    }
    const auto& row = tables::kPassVariants[variant];
    Bytes block = HexToBytes(input_hex);
    if (row.passes > row.permutation_rows.size()) {
        return kBadBuffer;
    }
    for (std::size_t pass = 0; pass < row.passes; ++pass) {
        const std::size_t permutation = row.permutation_rows[pass];
        if (permutation >= tables::kPermutationRows.size()) {
            return kBadBuffer;
        }
        Bytes buffer;
        for (auto position : tables::kPermutationRows[permutation]) {
            if (position < block.size()) {
                buffer.push_back(block[position]);
            }
        }
        if (pass == 0) {
            const Bytes second = HexToBytes(second_hex);
            buffer.insert(buffer.end(), second.begin(), second.end());
            for (auto text : texts) {
                const auto bytes = AsBytes(text);
                buffer.insert(buffer.end(), bytes.begin(), bytes.end());
            }
        }
        if (row.selector_position >= buffer.size()) {
            return kBadBuffer;
        }
        // Masking to 0x1f selects among 32 constant rows, so that table must hold at least 32; a
        // byte 0xA7 selects row 7.
        const auto& constants = tables::kPassConstantRows[buffer[row.selector_position] & 0x1f];
        buffer.insert(buffer.end(), constants.begin(), constants.end());
        Digest digest{};
        DWORD error = 0;
        const int result = Sha256Digest(buffer, digest, error);
        if (result != kOk) {
            return result;
        }
        block.assign(digest.begin(), digest.end());
    }
    output = BytesToHexLower(block);
    return kOk;
}

// Derivation variant 0 runs over the hex SHA-256 of the key text with no extra input; variant 15
// then runs over its result, mixing in the challenge bytes, the salt, the job description and
// "ADMIN" on its first pass.
int ComputeChallengeAnswer(std::string_view challenge_key_text, std::string_view challenge,
                           std::string_view job_description, std::string& answer) {
    std::string h;
    int result = DigestHex(AsBytes(challenge_key_text), h);
    if (result != kOk) {
        return result;
    }
    std::string r;
    result = DeriveRounds(0, h, {}, {}, r);
    if (result != kOk) {
        return result;
    }
    const std::string_view texts[] = {kSaltChallenge, job_description, kAdminUser};
    return DeriveRounds(15, r, challenge, texts, answer);
}

int MakeChallengeAnswer(std::string_view challenge_key_text, const PairList& reply_pairs,
                        PairList& answer_pairs) {
    const std::string* challenge = FindValue(reply_pairs, "vvt:ijdatakey4");
    const std::string* job_description = FindValue(reply_pairs, "ivec:job_description");
    // A missing pair is kMissingPair; a challenge that is empty, of odd length or not lowercase
    // hex is kRefused, so DeriveRounds only ever receives well-formed hex as second_hex.
    if (challenge == nullptr || job_description == nullptr) {
        return kMissingPair;
    }
    if (challenge->empty() || challenge->size() % 2 != 0 ||
        !std::all_of(challenge->begin(), challenge->end(), IsLowerHexDigit)) {
        return kRefused;
    }
    std::string answer;
    const int result =
        ComputeChallengeAnswer(challenge_key_text, *challenge, *job_description, answer);
    if (result != kOk) {
        return result;
    }
    // Replaces whatever answer_pairs held with exactly these two pairs.
    answer_pairs = {{"vvt:ijdatakey1", kAdminUser}, {"vvt:ijdatakey2", std::move(answer)}};
    return kOk;
}

// Pairs already in output are kept and the answer is appended; output is untouched on any failure.
int MakeChallengeAnswerPairs(const PairList& reply_pairs, std::string_view key_text,
                             PairList* output) {
    if (output == nullptr) {
        return -2;
    }
    PairList answer;
    if (MakeChallengeAnswer(ChallengeKeyText(key_text), reply_pairs, answer) != kOk) {
        return -1;
    }
    output->insert(output->end(), answer.begin(), answer.end());
    return 0;
}

// Unsigned addition wraps modulo 2^32; an empty span sums to 0.
std::uint32_t ByteSum(std::span<const std::uint8_t> bytes) noexcept {
    std::uint32_t sum = 0;
    if (bytes.data() == nullptr) {
        return 0;
    }
    for (auto byte : bytes) {
        sum += byte;
    }
    return sum;
}

// The 14-byte block is value in big-endian order followed by the payload salt's 10 characters
// without its terminator; 0x00000123 starts the block with 00 00 01 23.
int ComputeBlockDigest(std::uint32_t value, std::string& digest) {
    std::array<std::uint8_t, 14> block{};
    block[0] = static_cast<std::uint8_t>(value >> 24);
    block[1] = static_cast<std::uint8_t>(value >> 16);
    block[2] = static_cast<std::uint8_t>(value >> 8);
    block[3] = static_cast<std::uint8_t>(value);
    std::memcpy(block.data() + 4, kSaltPayload, 10);
    return DigestHex(block, digest);
}

// Job description, job id, key7 and the response salt are joined with no separators, so the digest
// depends on their exact bytes in this order.
int ComputeResponseDigest(std::string_view job_description, std::string_view job_id,
                          std::string_view key7, std::string& digest) {
    std::string joined;
    joined.append(job_description).append(job_id).append(key7).append(kSaltResponse);
    return DigestHex(AsBytes(joined), digest);
}

// Outputs are written only after ciphering and digesting both succeed. The digest covers the
// ciphertext's byte sum, not its contents.
int EncryptRequestItem(std::string_view key_text, KeyFields key, std::span<const std::uint8_t> data,
                       Bytes* output, std::string* digest) {
    if (output == nullptr || digest == nullptr) {
        return -2;
    }
    Bytes ciphered;
    if (AesCryptWithDerivedKey(data, CipherKeyText(key_text), key.mode, key.selector, ciphered,
                               true) != kOk) {
        return -1;
    }
    std::string block_digest;
    if (ComputeBlockDigest(ByteSum(ciphered), block_digest) != kOk) {
        return -1;
    }
    *output = std::move(ciphered);
    *digest = std::move(block_digest);
    return 0;
}

int EncryptRequestPayload(std::string_view application_data, std::string_view key_text,
                          std::string_view key7, Bytes* output, std::string* digest) {
    const auto key = SplitKeyText(key7);
    if (!key || output == nullptr || digest == nullptr) {
        return kPayloadFailed;
    }
    return EncryptRequestItem(key_text, *key, AsBytes(application_data), output, digest) == 0
               ? kOk
               : kPayloadFailed;
}

int VerifyAndDecryptResponse(std::span<const std::uint8_t> payload, std::string_view key_text,
                             const PairList& job_pairs, std::span<char> output,
                             std::size_t& needed) {
    if (output.data() == nullptr || (payload.data() == nullptr && !payload.empty())) {
        return kNullArgument;
    }
    const std::string* key7 = FindValue(job_pairs, "vvt:ijdatakey7");
    const std::string* key8 = FindValue(job_pairs, "vvt:ijdatakey8");
    const std::string* job_id = FindValue(job_pairs, "ivec:jobID");
    const std::string* job_description = FindValue(job_pairs, "ivec:job_description");
    if (key7 == nullptr || key8 == nullptr || job_id == nullptr || job_description == nullptr) {
        return kMissingPair;
    }
    const auto key = SplitKeyText(*key7);
    if (!key) {
        return kRefused;
    }
    std::string expected;
    int result = ComputeResponseDigest(*job_description, *job_id, *key7, expected);
    if (result != kOk) {
        return result;
    }
    // The length is compared first so std::equal never reads past key8; letters compare ignoring
    // ASCII case, so an uppercase key8 matches the lowercase expected digest.
    const bool equal =
        expected.size() == key8->size() &&
        std::equal(expected.begin(), expected.end(), key8->begin(), [](char a, char b) {
            auto lower = [](char c) {
                return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            };
            return lower(a) == lower(b);
        });
    if (!equal) {
        return kRefused;
    }
    // The payload is deciphered only after key8 matched, under the key text with key7's mode and
    // selector.
    Bytes plain;
    result = AesCryptWithDerivedKey(payload, CipherKeyText(key_text), key->mode, key->selector,
                                    plain, false);
    if (result != kOk) {
        return result;
    }
    // needed counts the terminator (10 plain bytes need 11 chars) and is set even when output is
    // too small.
    needed = plain.size() + 1;
    if (output.size() < needed) {
        return kOutputTooSmall;
    }
    std::copy(plain.begin(), plain.end(), output.begin());
    output[plain.size()] = '\0';
    return kOk;
}

int DecryptResponsePayload(std::string_view key_text, const PairList& job_pairs,
                           std::span<const std::uint8_t> payload, std::span<char> output) {
    if (output.data() == nullptr) {
        return -2;
    }
    std::size_t needed = 0;
    // The needed length is dropped, so a too-small output shows only as -1.
    return MapToPlusMinus(VerifyAndDecryptResponse(payload, key_text, job_pairs, output, needed));
}

} // namespace vtqeldevc::crypto
