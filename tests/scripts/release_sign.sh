#!/usr/bin/env bash
# "release.sh --sign KEYID" with a throwaway key in a temporary GNUPGHOME: it
# signs SHA256SUMS with a detached signature that gpg verifies and that a
# changed checksum breaks, and refuses to sign checksums that the files do
# not match, or with a key it does not have. Then the two checks a user makes,
# as docs/install.md gives them: sha256sum -c and gpg --verify.
# Exit 0 pass, 1 fail, 77 skipped (gpg or sha256sum missing).
set -u

. "$(dirname "$0")/lib/prerequisites.sh"
require_commands "Debian packages gnupg, coreutils" gpg gpgconf sha256sum
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

. "$(dirname "$0")/lib/work.sh"
work_folder sign
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
# The throwaway key's agent ends with the test.
clean_up_more() { gpgconf --kill all 2>/dev/null; }

gpg --batch --passphrase '' --quick-generate-key "Quorvex release test <release-test@example.invalid>" \
  ed25519 sign 1d >/dev/null 2>&1 || { echo "FAIL: gpg could not make a key"; exit 1; }
key=$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" {print $10; exit}')
[ -n "$key" ] || { echo "FAIL: no key made"; exit 1; }

dist="$work/dist"
mkdir "$dist"
printf 'one\n' >"$dist/quorvex-1.0.0.tar.gz"
printf 'two\n' >"$dist/quorvex_1.0.0_amd64.deb"
(cd "$dist" && sha256sum -- * >SHA256SUMS)
sign() { DIST="$dist" bash "$source_dir/tools/release.sh" --sign "$1" >"$work/log" 2>&1; }

sign "$key" || fail "--sign failed: $(cat "$work/log")"
[ -f "$dist/SHA256SUMS.asc" ] || fail "no SHA256SUMS.asc"
head -n 1 "$dist/SHA256SUMS.asc" | grep -qx -- '-----BEGIN PGP SIGNATURE-----' || fail "SHA256SUMS.asc is no armoured signature"
(cd "$dist" && sha256sum -c SHA256SUMS >/dev/null 2>&1) || fail "sha256sum -c fails on the release's files"
(cd "$dist" && gpg --batch --verify SHA256SUMS.asc SHA256SUMS >/dev/null 2>&1) || fail "gpg --verify fails"

# A checksum changed after the signing: the signature no longer verifies.
cp "$dist/SHA256SUMS" "$work/sums"
sed -i '1s/^./0/' "$dist/SHA256SUMS"
(cd "$dist" && gpg --batch --verify SHA256SUMS.asc SHA256SUMS >/dev/null 2>&1) && fail "gpg verifies changed checksums"
cp "$work/sums" "$dist/SHA256SUMS"

# A file changed: no signature of checksums that do not hold.
rm "$dist/SHA256SUMS.asc"
printf 'changed\n' >"$dist/quorvex_1.0.0_amd64.deb"
sign "$key" && fail "--sign signed checksums that a file does not match"
grep -q "does not match" "$work/log" || fail "the refusal gives no reason: $(head -n 1 "$work/log")"
[ -e "$dist/SHA256SUMS.asc" ] && fail "a refused --sign left a signature"
printf 'two\n' >"$dist/quorvex_1.0.0_amd64.deb"

sign "0000000000000000000000000000000000000000" && fail "--sign went ahead with a key gpg does not have"
[ -e "$dist/SHA256SUMS.asc" ] && fail "a failed --sign left a signature"

[ $status -eq 0 ] && echo "signing: a detached signature that verifies, and breaks on a changed checksum; refusals as expected"
exit $status
