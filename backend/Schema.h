// The service's tables. Times are seconds since the epoch (UTC); ids handed to
// the game are random texts, never row numbers; secrets are stored only as
// hashes or digests.
#pragma once

#include <string_view>

namespace backend {

// Creates the whole database layout in one script that may run again on a database already in use:
// IF NOT EXISTS leaves an existing table as it is, so editing a column here does not alter tables
// made earlier. Account_id as primary key allows one row per account in code_keys, replaced_codes,
// saves and invites, and invitee_id one invite per invitee. UNIQUE lets NULLs repeat: presents
// without a source may be many, while a seed present reaches an account once. The save blocks
// default to '' because the first save inserts its row with ids only, then fills it by an UPDATE.
inline constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS config (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    user_id TEXT NOT NULL UNIQUE,
    object_id TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    pass_expires INTEGER NOT NULL,
    created INTEGER NOT NULL,
    registration TEXT UNIQUE                -- digest of the request id that created it
);
CREATE TABLE IF NOT EXISTS code_keys (      -- the public key of each account's current code
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    public_key TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS replaced_codes ( -- the code a renewal replaced: one device login, until the new one is used
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    password_hash TEXT NOT NULL,
    sealed_code TEXT NOT NULL,              -- the new code, sealed to the replaced one's key
    renewal TEXT NOT NULL                   -- digest of the session and request id that renewed it
);
DROP TABLE IF EXISTS previous_codes;        -- kept replaced codes, before they could hand out the new one
CREATE TABLE IF NOT EXISTS sessions (
    token TEXT PRIMARY KEY,                 -- digest of the token
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions(account_id);
CREATE TABLE IF NOT EXISTS saves (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    data_object_id TEXT NOT NULL UNIQUE,
    uba TEXT NOT NULL DEFAULT '', uc TEXT NOT NULL DEFAULT '', uccp TEXT NOT NULL DEFAULT '',
    ui TEXT NOT NULL DEFAULT '', umm TEXT NOT NULL DEFAULT '', um TEXT NOT NULL DEFAULT '',
    up TEXT NOT NULL DEFAULT '', ud TEXT NOT NULL DEFAULT '', usi TEXT NOT NULL DEFAULT '',
    ul TEXT NOT NULL DEFAULT '',
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS invites (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    invite_id TEXT NOT NULL UNIQUE,         -- the number players pass around
    object_id TEXT NOT NULL UNIQUE,
    alias TEXT NOT NULL UNIQUE,             -- stands for the owner in answers
    uses INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS presents (
    id INTEGER PRIMARY KEY,
    object_id TEXT NOT NULL UNIQUE,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    source TEXT,                            -- the seed present it came from
    item_type INTEGER NOT NULL,
    item_id INTEGER NOT NULL,
    number INTEGER NOT NULL,
    message TEXT,
    received INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    UNIQUE (account_id, source)
);
CREATE INDEX IF NOT EXISTS presents_by_account ON presents(account_id, received);
CREATE TABLE IF NOT EXISTS redemptions (   -- one invite per invitee, pending until counted
    invitee_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    inviter_id INTEGER NOT NULL REFERENCES invites(account_id),
    use_number INTEGER,
    present_id INTEGER REFERENCES presents(id)
);
CREATE TABLE IF NOT EXISTS seed_presents (
    name TEXT PRIMARY KEY,
    item_type INTEGER NOT NULL,
    item_id INTEGER NOT NULL,
    number INTEGER NOT NULL,
    message TEXT,
    starts INTEGER,
    ends INTEGER,
    active INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS serials (
    id INTEGER PRIMARY KEY,
    serial_key TEXT NOT NULL UNIQUE,
    object_id TEXT NOT NULL UNIQUE,
    serial_type INTEGER NOT NULL,
    reward_type INTEGER NOT NULL,
    reward_item_id INTEGER NOT NULL,
    reward_number INTEGER NOT NULL,
    max_uses INTEGER NOT NULL,              -- 0: no limit
    uses INTEGER NOT NULL DEFAULT 0,
    starts INTEGER,
    ends INTEGER,
    active INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS serial_redemptions (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    serial_id INTEGER NOT NULL REFERENCES serials(id),
    serial_type INTEGER NOT NULL,
    redeemed INTEGER NOT NULL,
    PRIMARY KEY (account_id, serial_id)
);
CREATE TABLE IF NOT EXISTS claim_answers (  -- a claim's first answer, given again to its repeats
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    request_id TEXT NOT NULL,               -- digest of the caller's request id
    request TEXT NOT NULL,
    answer TEXT NOT NULL,
    PRIMARY KEY (account_id, request_id)
);
CREATE TABLE IF NOT EXISTS notices (
    position INTEGER PRIMARY KEY,
    picture TEXT NOT NULL,
    starts INTEGER,
    ends INTEGER
);
)sql";

}  // namespace backend
