// The game's activity on the desktop: what the native side cannot reach by
// itself. Its static methods are called on the game thread and return at
// once. Backend requests go to the game service over HTTP on one worker
// thread, in the order they were made, and every request ends in exactly one
// call of setSuccessData or setErrorStatus from that thread.
//
// Error codes: "-1001" when no whole answer came (refused, broken off, timed
// out, cut short or garbled, or a 408 for a request that did not arrive in
// time), "503" when the service is down, in maintenance or at fault (any
// 5xx), and the HTTP status ("401", "404", ...) when it refused the request.
//
// Nothing a player sends or receives is logged: no answer, no save block, no
// password, no argument.
package hibazaka.desktop;

import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.security.SecureRandom;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

public final class GameActivity {
    static {
        System.loadLibrary("hibazaka");
    }

    // Exported by the game's executable.
    private static native void setSuccessData(String data);
    private static native void setErrorStatus(String code, String message, String detail);
    private static native String getAppVersion();

    private GameActivity() {}

    // ---- configuration (set by the platform at start-up) ----------------------

    private static volatile String baseUrl = "";
    private static volatile Path dataDir;
    private static volatile Duration timeout = Duration.ofSeconds(20);
    private static volatile String opener = "xdg-open";
    private static volatile HttpClient http;

    private static final ExecutorService worker = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "backend");
        thread.setDaemon(true);
        return thread;
    });
    private static final SecureRandom random = new SecureRandom();

    // The session opened by registration, login or the transfer search; sent
    // with every later request. Worker thread only.
    private static String session = "";
    // The id of a request that failed, with the request it belongs to: a retry
    // of the same request with the same arguments goes with the same id, so
    // that the service can tell it from a new one. Worker thread only.
    private static String retryKey = "";
    // Set and read on the game thread only.
    private static String nextRequestId = "";
    private static String retryId = "";
    // The same for registration and the renewal of the transfer code, kept in
    // the data folder. It is also kept after an answer that went through,
    // which the game may still refuse to take, until another request goes
    // through; a refusal ends it. Worker thread only; loaded on first use.
    private static String keptKey = "";
    private static String keptId = "";
    private static boolean keptAnswered = false;
    private static boolean keptLoaded = false;

    /**
     * Points the activity at the service (its base address, "http://host:port"),
     * the data folder, the longest wait for an answer and the command that opens
     * a web address ("" opens nothing, only records).
     */
    public static void configure(String serviceBase, String dataFolder, int timeoutMillis, String urlOpener) {
        baseUrl = serviceBase == null ? "" : serviceBase.replaceAll("/+$", "");
        dataDir = dataFolder == null || dataFolder.isEmpty() ? null : Path.of(dataFolder);
        timeout = Duration.ofMillis(Math.max(100, timeoutMillis));
        opener = urlOpener == null ? "" : urlOpener;
        http = HttpClient.newBuilder()
                .version(HttpClient.Version.HTTP_1_1)
                .connectTimeout(timeout)
                .followRedirects(HttpClient.Redirect.NEVER)
                .build();
        worker.execute(GameActivity::forgetState);
    }

    /** Drops the session and the retry ids in memory, as a new start of the process does. */
    public static void forget() {
        worker.execute(GameActivity::forgetState);
    }

    private static void forgetState() {
        session = "";
        retryKey = "";
        retryId = "";
        keptKey = "";
        keptId = "";
        keptAnswered = false;
        keptLoaded = false;
    }

    // ---- the requests ------------------------------------------------------------

    public static void userRegistration() {
        send("userRegistration", new Json(), true, true);
    }

    public static void login(String id, String password) {
        send("login", new Json().text("id", id).text("password", password), true, false);
    }

    public static void logout() {
        send("logout", new Json(), false, false);
    }

    public static void save_userData(String dataObjectId, String uba, String uc, String uccp, String ui, String umm,
            String um, String up, String ud, String usi, String ul, String appKey) {
        Json body = new Json().text("data_object_id", dataObjectId).text("uba", uba).text("uc", uc)
                .text("uccp", uccp).text("ui", ui).text("umm", umm).text("um", um).text("up", up).text("ud", ud)
                .text("usi", usi).text("ul", ul).text("app_key", appKey);
        send("save_userData", body, false, false);
    }

    public static void load_userData(String dataObjectId) {
        send("load_userData", new Json().text("data_object_id", dataObjectId), false, false);
    }

    public static void load_noticeDatas(String nowUtc) {
        send("load_noticeDatas", new Json().text("now", nowUtc), false, false);
    }

    public static void search_userStatus(String id, String password) {
        send("search_userStatus", new Json().text("id", id).text("password", password), true, false);
    }

    public static void update_userStatus(String dataObjectId, boolean extend, String expiry, String inviteId) {
        Json body = new Json().text("data_object_id", dataObjectId).flag("extend", extend)
                .text("pass_expiration_date", expiry).text("campaign_id", inviteId);
        send("update_userStatus", body, false, extend);
    }

    public static void search_serialCode(String code) {
        send("search_serialCode", new Json().text("serial_code", code), false, false);
    }

    public static void save_serialCode(String objectId, String key) {
        send("save_serialCode", new Json().text("object_id", objectId).text("serial_key", key), false, false);
    }

    public static void search_compaignID(String inviteId) {
        send("search_compaignID", new Json().text("campaign_id", inviteId), false, false);
    }

    public static void save_campaignID(String objectId, String campaignId, String userDataId) {
        Json body = new Json().text("object_id", objectId).text("campaign_id", campaignId)
                .text("user_data_id", userDataId);
        send("save_campaignID", body, false, false);
    }

    public static void load_presentDatas(String dataObjectId) {
        send("load_presentDatas", new Json().text("data_object_id", dataObjectId), false, false);
    }

    public static void save_presentData(String objectId, String userDataId, int itemType, int itemId, int number,
            boolean received, String message) {
        Json body = new Json().text("object_id", objectId).text("user_data_id", userDataId)
                .number("item_type", itemType).number("item_id", itemId).number("number", number)
                .flag("received", received).text("message", message);
        send("save_presentData", body, false, false);
    }

    public static void load_appState(String appKey) {
        send("load_appState", new Json().text("app_key", appKey).text("app_version", getAppVersion()), false, false);
    }

    public static void create_campaignID(String dataObjectId) {
        send("create_campaignID", new Json().text("data_object_id", dataObjectId), false, false);
    }

    // ---- the other platform services -------------------------------------------

    private static final List<String> record = new ArrayList<>();

    private static final int kRecordLength = 64;

    private static void remember(String kind, String text) {
        synchronized (record) {
            if (record.size() == kRecordLength) record.remove(0);
            record.add(kind + "\t" + (text == null ? "" : text));
        }
    }

    /** What the platform services were given, one "kind<TAB>text" a line, oldest first. */
    public static String recorded() {
        synchronized (record) {
            return String.join("\n", record);
        }
    }

    public static void launchUrl(String url) {
        URI uri;
        try {
            uri = new URI(url);
        } catch (Exception e) {
            return;
        }
        String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase();
        if (!scheme.equals("http") && !scheme.equals("https") || uri.getHost() == null) return;
        remember("url", uri.toString());
        if (opener.isEmpty()) return;
        try {
            new ProcessBuilder(opener, uri.toString()).redirectErrorStream(true)
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
        } catch (IOException e) {
            System.err.println("GameActivity: no program opens web addresses here");
        }
    }

    /** Copies the text to the desktop's clipboard through the clipboard tool installed, if any. */
    public static void pasteText_clipboard(String text) {
        if (text == null) return;
        // The clip is a user id, a transfer code or an invite id: only its length is kept.
        remember("clipboard", text.length() + " characters");
        String[][] tools = {
                {"wl-copy", "--type", "text/plain"},
                {"xclip", "-selection", "clipboard", "-t", "text/plain"},
        };
        for (String[] tool : tools) {
            try {
                ProcessBuilder builder = new ProcessBuilder(tool).redirectErrorStream(true)
                        .redirectOutput(ProcessBuilder.Redirect.DISCARD);
                Process process = builder.start();
                try (var in = process.getOutputStream()) {
                    in.write(text.getBytes(StandardCharsets.UTF_8));
                }
                return;
            } catch (IOException e) {
                // That tool is not installed; try the next.
            }
        }
    }

    public static void openTwitter(String text) {
        remember("twitter", text);
    }

    public static void openFaceBook(String text) {
        remember("facebook", text);
    }

    public static void openLINE(String text) {
        remember("line", text);
    }

    public static void ad_showGameFeat() {
        remember("offerwall", "");
    }

    // ---- the worker ------------------------------------------------------------

    // Queues one request; the last thing a request method does, so that a
    // request either is queued and answers once, or throws and never answers.
    private static void send(String name, Json body, boolean opensSession, boolean keepsRetryId) {
        String text = body.toString();
        String given = nextRequestId;
        nextRequestId = "";
        worker.execute(() -> perform(name, text, opensSession, keepsRetryId, given));
    }

    // The id that the next request goes with, set by the game just before it
    // sends a claim that it keeps under that id; empty lets this side pick one.
    public static void useRequestId(String id) {
        nextRequestId = id == null ? "" : id;
    }

    private static void perform(String name, String body, boolean opensSession, boolean keepsRetryId,
            String givenId) {
        String key = retryKeyOf(name, body);
        String requestId = givenId.isEmpty() ? requestIdFor(key, keepsRetryId) : givenId;
        HttpResponse<String> response;
        try {
            HttpRequest.Builder request = HttpRequest.newBuilder(URI.create(baseUrl + "/api/" + name))
                    .timeout(timeout)
                    .header("Content-Type", "application/json; charset=utf-8")
                    .header("Request-Id", requestId)
                    .POST(HttpRequest.BodyPublishers.ofString(body, StandardCharsets.UTF_8));
            if (!session.isEmpty()) request.header("Authorization", "Bearer " + session);
            response = http.send(request.build(), HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            fail(key, requestId, keepsRetryId, "-1001", "interrupted");
            return;
        } catch (Exception e) {
            // Refused, broken off, timed out, or no service configured.
            fail(key, requestId, keepsRetryId, "-1001", "no answer from the service");
            return;
        }
        int status = response.statusCode();
        if (status == 200 && !isWhole(response.body())) {
            // Garbage or an answer cut short: the request may have been carried
            // out, so its retry goes with the same id.
            fail(key, requestId, keepsRetryId, "-1001", "the answer was not whole");
        } else if (status == 200) {
            if (opensSession) session = response.headers().firstValue("Session-Token").orElse(session);
            if (name.equals("logout")) session = "";
            // An answer whose contents the game cannot take is retried: for
            // registration and renewal that retry must find the first try's result.
            if (keepsRetryId) {
                keep(key, requestId, true);
            } else {
                forgetRetry();
                loadKept();
                if (keptAnswered) keep("", "", false);
            }
            setSuccessData(response.body());
        } else if (status == 408) {
            // The request did not arrive whole in its time: it was not carried
            // out, and a retry may get through.
            fail(key, requestId, keepsRetryId, "-1001", "the request did not arrive in time");
        } else if (status >= 500) {
            fail(key, requestId, keepsRetryId, "503", "the service is unavailable");
        } else {
            // A refusal: the request was carried out as far as it will ever be.
            if (keepsRetryId) keep("", "", false);
            else forgetRetry();
            setErrorStatus(Integer.toString(status), "refused", "");
        }
    }

    // Whether the text is one whole JSON object or array: its brackets close
    // exactly at its end. What lies inside is the game's to read.
    static boolean isWhole(String text) {
        String body = text.strip();
        if (body.isEmpty() || body.charAt(0) != '{' && body.charAt(0) != '[') return false;
        int depth = 0;
        boolean inText = false;
        for (int i = 0; i < body.length(); ++i) {
            char c = body.charAt(i);
            if (inText) {
                if (c == '\\') ++i;
                else if (c == '"') inText = false;
            } else if (c == '"') {
                inText = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return i == body.length() - 1;
            }
        }
        return false;
    }

    private static void fail(String key, String requestId, boolean persist, String code, String message) {
        if (persist) {
            keep(key, requestId, false);
        } else {
            retryKey = key;
            retryId = requestId;
        }
        setErrorStatus(code, message, "");
    }

    private static void forgetRetry() {
        retryKey = "";
        retryId = "";
    }

    // The same request with the same arguments as the one that failed last
    // goes with its id; anything else gets a new one.
    private static String requestIdFor(String key, boolean persisted) {
        if (persisted) {
            loadKept();
            if (key.equals(keptKey) && !keptId.isEmpty()) return keptId;
        } else if (key.equals(retryKey) && !retryId.isEmpty()) {
            return retryId;
        }
        byte[] bytes = new byte[16];
        random.nextBytes(bytes);
        return HexFormat.of().formatHex(bytes);
    }

    private static String retryKeyOf(String name, String body) {
        try {
            MessageDigest digest = MessageDigest.getInstance("SHA-256");
            digest.update(name.getBytes(StandardCharsets.UTF_8));
            digest.update((byte) 0);
            digest.update(body.getBytes(StandardCharsets.UTF_8));
            return HexFormat.of().formatHex(digest.digest());
        } catch (NoSuchAlgorithmException e) {
            return name;
        }
    }

    // Registration and the renewal of the transfer code keep their retry id
    // across a restart of the game: a retry after a kill must find the account
    // or the code that the lost answer carried. Their arguments hold no secret.
    private static final String kRetryFile = "backend-retry";

    // Keeps (or, with empty texts, forgets) the id of a registration or renewal,
    // and whether its answer came, in memory and in the data folder.
    private static void keep(String key, String requestId, boolean answered) {
        keptKey = key;
        keptId = requestId;
        keptAnswered = answered;
        keptLoaded = true;
        if (dataDir == null) return;
        try {
            if (key.isEmpty()) {
                Files.deleteIfExists(dataDir.resolve(kRetryFile));
                return;
            }
            Path temporary = dataDir.resolve(kRetryFile + ".tmp");
            Files.deleteIfExists(temporary);
            Files.createFile(temporary, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------")));
            Files.writeString(temporary, key + "\n" + requestId + "\n" + (answered ? "answered" : "") + "\n",
                    StandardCharsets.UTF_8);
            Files.move(temporary, dataDir.resolve(kRetryFile), StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException | UnsupportedOperationException e) {
            System.err.println("GameActivity: cannot keep the retry file");
        }
    }

    private static void loadKept() {
        if (keptLoaded || dataDir == null) return;
        keptLoaded = true;
        try {
            List<String> lines = Files.readAllLines(dataDir.resolve(kRetryFile), StandardCharsets.UTF_8);
            if (lines.size() >= 2) {
                keptKey = lines.get(0);
                keptId = lines.get(1);
                keptAnswered = lines.size() >= 3 && lines.get(2).equals("answered");
            }
        } catch (IOException e) {
            // None kept.
        }
    }

    // ---- a JSON object writer ------------------------------------------------------

    private static final class Json {
        private final StringBuilder out = new StringBuilder("{");

        private Json name(String name) {
            if (out.length() > 1) out.append(',');
            quote(name);
            out.append(':');
            return this;
        }

        Json text(String name, String value) {
            name(name);
            if (value == null) out.append("null");
            else quote(value);
            return this;
        }

        Json number(String name, int value) {
            name(name).out.append(value);
            return this;
        }

        Json flag(String name, boolean value) {
            name(name).out.append(value);
            return this;
        }

        private void quote(String text) {
            out.append('"');
            for (int i = 0; i < text.length(); ++i) {
                char c = text.charAt(i);
                switch (c) {
                    case '"' -> out.append("\\\"");
                    case '\\' -> out.append("\\\\");
                    case '\n' -> out.append("\\n");
                    case '\r' -> out.append("\\r");
                    case '\t' -> out.append("\\t");
                    default -> {
                        if (c < 0x20 || Character.isSurrogate(c) && !validSurrogate(text, i)) {
                            out.append(String.format("\\u%04x", (int) (Character.isSurrogate(c) ? 0xfffd : c)));
                        } else {
                            out.append(c);
                        }
                    }
                }
            }
            out.append('"');
        }

        private static boolean validSurrogate(String text, int i) {
            char c = text.charAt(i);
            if (Character.isHighSurrogate(c)) return i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1));
            return i > 0 && Character.isHighSurrogate(text.charAt(i - 1));
        }

        @Override
        public String toString() {
            return out + "}";
        }
    }
}
