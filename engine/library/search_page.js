// The index page's full-text search: the filter box's words looked up in the
// library's search folder (doc/search-index.md), the sections that hold them
// listed above the table, best first, each with a snippet of its text.
//
// Nothing of the folder is loaded before the box is first used. Its files
// are scripts that hand their payload to tocsmithSearch(); the manifest
// names the others. The shards and texts read stay in memory, up to a bound,
// for the next queries. A keystroke starts a new search; an older one that
// is still loading stops where it is and draws nothing.
(function () {
  "use strict";
  const box = document.getElementById("filter");
  const panel = document.getElementById("search");
  const note = document.getElementById("search-note");
  const list = document.getElementById("results");
  const hideObsoleted = document.getElementById("hide-obsoleted");
  const onlyErrata = document.getElementById("only-errata");
  if (!box || !panel || !note || !list) return;

  // How many documents' texts a query reads to rank and quote its best
  // sections, how many results it shows, how many of them one RFC may have.
  const TextDocuments = 12;
  const ShownResults = 20;
  const SectionsPerDocument = 3;
  // What the shards and the texts read may hold, in characters, before the
  // least recently used go.
  const ShardBudget = 24 << 20;
  const TextBudget = 16 << 20;

  const { splitWords, isConnector } = window.tocsmithWords;
  const encoder = new TextEncoder();
  function fnv1a32(bytes) {
    let hash = 2166136261;
    for (const byte of bytes) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
    return hash;
  }

  // Loading. A fault says what went wrong in words for the reader.
  class SearchFault extends Error {}
  class Stale extends Error {}
  const missingIndex = "Search is not available: this library has no search index (it was made without one, " +
    "or is being updated). The filter above still narrows the table.";
  const missingFile = "A file of the search index is missing: the library is probably being updated. " +
    "Reload the page in a moment.";
  const waiting = new Map();  // file name -> what its script's call hands on
  window.tocsmithSearch = function (name, payload) {
    const handler = waiting.get(name);
    if (handler) {
      waiting.delete(name);
      handler(payload);
    }
  };
  // Posting shards and texts carry bytes in their strings, one character a
  // byte: they are read as x-user-defined, which gives each byte b >= 0x80
  // the character U+F700 + b. The other files are UTF-8.
  const bytesIn = /^[pt]-/;
  function byteAt(string, i) { return string.charCodeAt(i) & 255; }
  function loadScript(name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      if (bytesIn.test(name)) script.charset = "x-user-defined";
      const fail = () => {
        waiting.delete(name);
        script.remove();
        reject(new SearchFault(name === "manifest" ? missingIndex : missingFile));
      };
      waiting.set(name, resolve);
      // A file that loads yet names another or none is one the library did
      // not write whole.
      script.onload = () => { if (waiting.has(name)) fail(); else script.remove(); };
      script.onerror = fail;
      script.src = "search/" + name + ".js";
      document.head.appendChild(script);
    });
  }
  // Files read, the least recently used first: name -> { promise, size, kind }.
  const files = new Map();
  const budgets = { shard: ShardBudget, text: TextBudget };
  function load(name, kind, parse, sizeOf) {
    let entry = files.get(name);
    if (entry) {
      files.delete(name);
      files.set(name, entry);
      return entry.promise;
    }
    entry = { size: 0, kind };
    entry.promise = loadScript(name).then(parse).then((value) => {
      entry.size = sizeOf(value);
      return value;
    }, (error) => {
      files.delete(name);
      throw error;
    });
    files.set(name, entry);
    return entry.promise;
  }
  // Lets go of the least recently used files past the bounds, except those
  // the search that just ended used.
  function trimFiles(used) {
    for (const kind of Object.keys(budgets)) {
      let total = 0;
      for (const entry of files.values()) if (entry.kind === kind) total += entry.size;
      for (const [name, entry] of files) {
        if (total <= budgets[kind]) break;
        if (entry.kind !== kind || used.has(name) || entry.size === 0) continue;
        files.delete(name);
        total -= entry.size;
      }
    }
  }

  const fileName = /^[wpt]-[0-9a-f]{16}$/;
  // A page as the index page's links name it: percent-encoded, no folder,
  // no scheme, no query.
  const pageName = /^[A-Za-z0-9_~%-][A-Za-z0-9._~%-]*\.html$/;
  let manifest = null;
  function loadManifest() {
    if (manifest) return manifest;
    manifest = loadScript("manifest").then((payload) => {
      const valid = payload && payload.format === 3 && Array.isArray(payload.words) && Array.isArray(payload.postings) &&
        Array.isArray(payload.docs) && payload.words.length > 0 && payload.postings.length > 0 &&
        payload.words.concat(payload.postings).every((name) => typeof name === "string" && fileName.test(name));
      if (!valid) throw new SearchFault(missingIndex);
      const docs = payload.docs.map((doc) => {
        const ok = Array.isArray(doc) && typeof doc[0] === "string" && pageName.test(doc[0]);
        return {
          page: ok ? doc[0] : "",
          text: ok && typeof doc[1] === "string" && fileName.test(doc[1]) ? doc[1] : "",
          cited: ok && Number.isFinite(doc[2]) && doc[2] > 0 ? doc[2] : 0,
        };
      });
      const byNumber = new Map();
      docs.forEach((doc, d) => {
        const number = /^rfc(\d+)\.html$/.exec(doc.page);
        if (number) byNumber.set(String(Number(number[1])), d);
      });
      return {
        sections: Math.max(1, Number(payload.sections) || 1),
        words: payload.words, postings: payload.postings, docs, byNumber,
      };
    }, (error) => {
      manifest = null;
      throw error;
    });
    return manifest;
  }

  // A word shard: its lines as a map from form to { term, df } and its
  // forms in order for prefixes.
  function parseWordShard(payload) {
    if (typeof payload !== "string") throw new SearchFault(missingFile);
    const entries = new Map(), forms = [];
    for (const line of payload.split("\n")) {
      const [form, term, df] = line.split("\t");
      if (!form || df === undefined) continue;
      entries.set(form, { term: term || form, df: Math.max(1, Number(df) || 1) });
      forms.push(form);
    }
    return { entries, forms, size: payload.length };
  }
  function wordShardOf(index, form) {
    const head = encoder.encode(form).subarray(0, 3);
    const name = index.words[fnv1a32(head) % index.words.length];
    return load(name, "shard", parseWordShard, (shard) => shard.size).then((shard) => ({ name, shard }));
  }
  function parsePostingShard(payload) {
    if (!payload || typeof payload !== "object") throw new SearchFault(missingFile);
    let size = 0;
    for (const key of Object.keys(payload)) size += key.length + String(payload[key]).length;
    return { terms: payload, size };
  }
  function postingShardOf(index, term) {
    const name = index.postings[fnv1a32(encoder.encode(term)) % index.postings.length];
    return load(name, "shard", parsePostingShard, (shard) => shard.size).then((shard) => ({ name, shard }));
  }
  // A term's postings decoded once: the keys (doc * 65536 + section) of its
  // sections 1.. ascending with their weights, and apart from them the docs
  // whose title holds it. A damaged list ends where it stops making sense.
  // Every so often the decoding lets the page go on (`pause`, which throws
  // once the search is stale): a common word has hundreds of thousands.
  // What a weight's code (1..31) stands for: steps of 1.2 below 1.
  const Impact = Float64Array.from({ length: 32 }, (_, code) => (code ? Math.pow(1.2, code - 31) : 0));
  async function decodePostings(bytes, docCount, pause) {
    if (typeof bytes !== "string") bytes = "";
    const length = bytes.length;
    // Every posting takes a byte at least.
    let keys = new Float64Array(length), weights = new Uint8Array(length);
    const titleDocs = [], titleWeights = [];
    let n = 0, at = 0;
    const varint = () => {
      let value = 0, scale = 1, byte;
      do {
        if (at >= length) return -1;
        byte = byteAt(bytes, at++);
        value += (byte & 127) * scale;
        scale *= 128;
      } while (byte & 128);
      return value;
    };
    decoding: for (let doc = -1, visited = 0; at < length;) {
      const gap = varint(), count = varint();
      if (gap < 0 || count < 0) break;
      doc += gap + 1;
      if (doc >= docCount) break;
      for (let i = 0, section = -1; i < count; i++) {
        if (at >= length) break decoding;
        const head = byteAt(bytes, at++), weight = head & 31;
        let gap = head >> 5;
        if (gap === 7) {
          const more = varint();
          if (more < 0) break decoding;
          gap += more;
        }
        section += gap + 1;
        if (section > 65535) continue;
        if (section === 0) {
          titleDocs.push(doc);
          titleWeights.push(weight);
        } else {
          keys[n] = doc * 65536 + section;
          weights[n++] = weight;
        }
      }
      visited += count;
      if (visited >= 4096) {
        visited = 0;
        await pause();
      }
    }
    keys = keys.slice(0, n);
    weights = weights.slice(0, n);
    return { keys, weights, titleDocs: Int32Array.from(titleDocs), titleWeights: Uint8Array.from(titleWeights), size: n * 9 + titleDocs.length * 5 };
  }
  // Decoded postings by term, the least recently used first, up to a bound
  // in bytes.
  const PostingsBudget = 48 << 20;
  const decoded = new Map();
  async function postingsOf(index, term, bytes, pause) {
    const key = index.postings.length + ":" + term;
    let entry = decoded.get(key);
    if (entry) {
      decoded.delete(key);
      decoded.set(key, entry);
      return entry;
    }
    entry = await decodePostings(bytes, index.docs.length, pause);
    decoded.set(key, entry);
    let total = 0;
    for (const other of decoded.values()) total += other.size;
    for (const [name, other] of decoded) {
      if (total <= PostingsBudget || other === entry) break;
      decoded.delete(name);
      total -= other.size;
    }
    return entry;
  }
  // A document's text: its sections 1.. as { anchor, number, heading, body }.
  async function parseText(payload) {
    if (typeof payload !== "string") throw new SearchFault(missingFile);
    let text;
    try {
      const bytes = new Uint8Array(payload.length);
      for (let i = 0; i < payload.length; i++) bytes[i] = byteAt(payload, i);
      text = await new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"))).text();
    } catch {
      throw new SearchFault(missingFile);
    }
    const sections = text.split("\u001e").slice(1).map((section) => {
      const [anchor = "", number = "", heading = "", ...body] = section.split("\u001f");
      return { anchor, number, heading, body: body.join(" ") };
    });
    return { sections, size: text.length };
  }
  function textOf(index, d) {
    const name = index.docs[d].text;
    if (!name) return Promise.resolve(null);
    return load(name, "text", parseText, (text) => text.size).then((text) => ({ name, text }), () => null);
  }

  // The index page's own rows: what a result says of its RFC. An RFC's row
  // is looked up by its number, one at a time: a result names a few of
  // thousands, and reading them all stalls the first query. Another
  // document's row is found by its link, all read at once.
  function pageOfRow(row) {
    const link = row.cells[0] && row.cells[0].querySelector("a");
    if (!link || row.classList.contains("absent")) return null;
    return link.getAttribute("href").replace(/^\.\//, "");
  }
  let rowsByPage = null;
  const rowsFound = new Map();  // page -> its row
  function rowOf(page) {
    if (rowsByPage) return rowsByPage.get(page) || null;
    if (rowsFound.has(page)) return rowsFound.get(page);
    const number = /^rfc(\d+)\.html$/.exec(page);
    const row = number && document.querySelector('tbody tr[data-n="' + Number(number[1]) + '"]');
    if (row && pageOfRow(row) === page) {
      rowsFound.set(page, row);
      return row;
    }
    rowsByPage = new Map();
    for (const row of document.querySelectorAll("tbody tr")) {
      const name = pageOfRow(row);
      if (name !== null) rowsByPage.set(name, row);
    }
    return rowsByPage.get(page) || null;
  }
  function describe(doc) {
    const row = rowOf(doc.page);
    let name = doc.page;
    try { name = decodeURIComponent(name); } catch { /* a name that is not UTF-8, as the link spells it */ }
    const about = { number: "", title: name, date: "", status: "", successors: [], obsoleted: false, errata: false };
    if (!row) return about;
    about.number = row.dataset.n || "";
    const title = row.cells[1] && row.cells[1].firstChild;
    about.title = title && title.nodeType === Node.TEXT_NODE ? title.data : row.cells[0].textContent;
    about.date = row.cells[2] ? row.cells[2].textContent : "";
    about.status = row.cells[3] ? row.cells[3].textContent : "";
    about.successors = row.cells[4] ? row.cells[4].textContent.split(/,\s*/).filter(Boolean) : [];
    about.obsoleted = row.classList.contains("obsoleted");
    about.errata = row.classList.contains("errata");
    return about;
  }

  // A query: its words, phrases in double quotes, the last word taken as a
  // prefix while it is being typed, RFC numbers.
  function parseQuery(text) {
    const phrases = [];
    const quoted = new Set();  // offsets of the words inside quotes
    const quote = /"([^"]*)("|$)/g;
    for (let match; (match = quote.exec(text));) {
      const start = match.index + 1;
      const words = splitWords(match[1]).filter((word) => !word.compound);
      if (words.length > 1) phrases.push({ forms: words.map((word) => word.form), open: match[2] === "" });
      for (const word of words) quoted.add(start + word.start);
      if (match[0].length === 0) quote.lastIndex++;
    }
    const words = splitWords(text);
    const numbers = [];
    const slots = [];
    const typing = /[^\s"]$/.test(text);
    // A number inside a compound ("1.3", "HTTP/2") names no RFC.
    const alone = (word) => word && !word.compound &&
      !words.some((other) => other.compound && other.start <= word.start && word.end <= other.end);
    words.forEach((word, i) => {
      const next = words[i + 1];
      const rfcNumber = /^rfc(\d{1,5})$/.exec(word.form);
      if (rfcNumber && alone(word)) { numbers.push(String(Number(rfcNumber[1]))); return; }
      if (word.form === "rfc" && alone(word) && alone(next) && /^\d{1,5}$/.test(next.form)) return;
      const number = /^\d{1,5}$/.test(word.form) && alone(word) && !quoted.has(word.start);
      if (number) numbers.push(String(Number(word.form)));
      slots.push({
        form: word.form, compound: word.compound, required: !word.compound && !number,
        prefix: typing && !word.compound && i >= words.length - 2 && word.end === text.length && word.form.length >= 3 &&
          !/^\d+$/.test(word.form),
        terms: [], forms: new Set(),
      });
    });
    return { text, slots, phrases, numbers };
  }

  // How much a term found in a section weighs: doc/search-index.md.
  function idf(index, df) { return Math.log(1 + (index.sections - df + 0.5) / (df + 0.5)); }
  // How many sections of the best a query goes on with, and how many of
  // those its documents' texts rank again.
  const Candidates = 3000;
  const Reranked = 300;
  const CommonShare = 0.1;  // of all sections: a word in more is a common one
  const TitleBonus = 0.5;  // of a term's title weight, for every section of its document
  const PrefixFactor = 0.7;  // a word completed from a prefix counts for less than one typed whole
  const PrefixTerms = 5;

  // Finds each slot's terms (and the forms that make them) in the word
  // shards.
  async function findTerms(index, query) {
    const shards = await Promise.all(query.slots.map((slot) => wordShardOf(index, slot.form)));
    const used = new Set(shards.map((shard) => shard.name));
    query.slots.forEach((slot, i) => {
      const { entries, forms } = shards[i].shard;
      const exact = entries.get(slot.form);
      if (exact) slot.terms.push({ term: exact.term, df: exact.df, factor: 1 });
      if (slot.prefix) {
        const seen = new Set(exact ? [exact.term] : []);
        const more = [];
        for (const form of forms) {
          if (!form.startsWith(slot.form) || form === slot.form) continue;
          const entry = entries.get(form);
          if (seen.has(entry.term)) continue;
          seen.add(entry.term);
          more.push(entry);
        }
        more.sort((a, b) => b.df - a.df);
        // A common word that the prefix completes to, where the word as
        // typed is found, would add little to the sections that hold that
        // word at the cost of reading all of its own ("the": "there").
        const rare = more.filter((entry) => !exact || entry.df <= CommonShare * index.sections);
        for (const entry of rare.slice(0, PrefixTerms)) slot.terms.push({ term: entry.term, df: entry.df, factor: PrefixFactor });
      }
      const terms = new Set(slot.terms.map((t) => t.term));
      for (const [form, entry] of entries) if (terms.has(entry.term)) slot.forms.add(form);
    });
    return used;
  }

  // The union of sorted key arrays, sorted. The shortest are merged
  // first, so that the longest is copied once; a list far shorter than
  // the other goes into it by searches, the runs between copied whole.
  function union(lists) {
    lists = lists.slice().sort((a, b) => a.length - b.length);
    let merged = lists.length > 0 ? lists[0] : new Float64Array(0);
    for (let k = 1; k < lists.length; k++) {
      const a = merged, b = lists[k];
      const out = new Float64Array(a.length + b.length);
      if (b.length > 16 * a.length) {
        let n = 0, from = 0;
        for (const key of a) {
          let low = from, high = b.length;
          while (low < high) {
            const middle = (low + high) >>> 1;
            if (b[middle] < key) low = middle + 1; else high = middle;
          }
          out.set(b.subarray(from, low), n);
          n += low - from;
          from = low;
          if (from < b.length && b[from] === key) from++;
          out[n++] = key;
        }
        out.set(b.subarray(from), n);
        merged = out.subarray(0, n + b.length - from);
        continue;
      }
      let i = 0, j = 0, n = 0;
      while (i < a.length && j < b.length) {
        if (a[i] < b[j]) out[n++] = a[i++];
        else if (b[j] < a[i]) out[n++] = b[j++];
        else { out[n++] = a[i++]; j++; }
      }
      while (i < a.length) out[n++] = a[i++];
      while (j < b.length) out[n++] = b[j++];
      merged = out.subarray(0, n);
    }
    return merged;
  }
  // Raises the slot `s` of each candidate's scores (`scores`, `slotCount`
  // to a candidate, which is an index into the sorted `keys`) to `weight`
  // times the impact of its weight in `list` where that holds it: a walk
  // of both, or a search in the far longer one for each key of the other.
  function scoreShared(keys, list, weight, scores, slotCount, s) {
    const termKeys = list.keys, weights = list.weights;
    const raise = (c, at) => {
      const score = weight * Impact[weights[at]];
      if (score > scores[c * slotCount + s]) scores[c * slotCount + s] = score;
    };
    if (termKeys.length > 16 * keys.length || keys.length > 16 * termKeys.length) {
      const [few, many] = termKeys.length < keys.length ? [termKeys, keys] : [keys, termKeys];
      for (let i = 0, low = 0; i < few.length; i++) {
        let high = many.length;
        while (low < high) {
          const middle = (low + high) >>> 1;
          if (many[middle] < few[i]) low = middle + 1; else high = middle;
        }
        if (low < many.length && many[low] === few[i]) {
          if (few === keys) raise(i, low); else raise(low, i);
        }
      }
      return;
    }
    for (let c = 0, w = 0; c < keys.length && w < termKeys.length;) {
      if (keys[c] < termKeys[w]) c++;
      else if (termKeys[w] < keys[c]) w++;
      else raise(c++, w++);
    }
  }

  // Scores every section that holds the query's words, or all of them but
  // one.
  async function rankSections(index, query, used, hidden, pause) {
    const slotCount = query.slots.length;
    const required = query.slots.filter((slot) => slot.required).length;
    const wanted = [];
    query.slots.forEach((slot, s) => slot.terms.forEach((term) => wanted.push({ s, term })));
    const shards = await Promise.all(wanted.map((w) => postingShardOf(index, w.term.term)));
    for (const shard of shards) used.add(shard.name);
    const lists = [];
    for (const [k, w] of wanted.entries()) {
      const terms = shards[k].shard.terms;
      const own = Object.prototype.hasOwnProperty.call(terms, w.term.term) && typeof terms[w.term.term] === "string";
      lists.push(own ? await postingsOf(index, w.term.term, terms[w.term.term], pause) : null);
    }
    // A section that misses at most one required word holds one of the two
    // rarest: only their postings (or every slot's, with fewer than two
    // required) make candidates; the others' are looked up for those alone,
    // which spares a walk over every section that says "the".
    const sectionsOfSlot = query.slots.map((slot) => slot.terms.reduce((sum, term) => sum + term.df, 0));
    const requiredByRarity = query.slots.map((slot, s) => s).filter((s) => query.slots[s].required)
      .sort((a, b) => sectionsOfSlot[a] - sectionsOfSlot[b]);
    const seeds = new Set(required >= 2 ? requiredByRarity.slice(0, 2) : required === 1 ? requiredByRarity : query.slots.keys());
    // A word that most sections say ("the", "must") tells little of where
    // to look: next to a rarer one it makes no candidates of its own.
    if (required >= 2 && sectionsOfSlot[requiredByRarity[1]] > CommonShare * index.sections) seeds.delete(requiredByRarity[1]);
    const keys = union(wanted.map((w, k) => (seeds.has(w.s) && lists[k] ? lists[k].keys : null)).filter(Boolean));
    const scores = new Float32Array(keys.length * slotCount);
    const titles = new Map();  // doc -> scores by slot
    for (const [k, w] of wanted.entries()) {
      const list = lists[k];
      if (!list) continue;
      const s = w.s;
      const weight = idf(index, w.term.df) * 2.2 * w.term.factor;
      scoreShared(keys, list, weight, scores, slotCount, s);
      for (let t = 0; t < list.titleDocs.length; t++) {
        const doc = list.titleDocs[t];
        let title = titles.get(doc);
        if (!title) { title = new Float64Array(slotCount); titles.set(doc, title); }
        title[s] = Math.max(title[s], weight * Impact[list.titleWeights[t]]);
      }
      await pause();
    }
    const allowedMissing = required >= 2 ? 1 : 0;
    const excluded = new Uint8Array(index.docs.length);
    const prior = new Float64Array(index.docs.length);
    index.docs.forEach((doc, d) => {
      // A document without a page of the library's is nothing to link to.
      excluded[d] = hidden(d) || !doc.page ? 1 : 0;
      prior[d] = 1 + 0.03 * Math.log1p(doc.cited);
    });
    const requiredSlots = query.slots.map((slot) => slot.required);
    const noTitle = new Float64Array(slotCount);
    // Each section's score; -1 for none.
    const rankKeys = new Float64Array(keys.length);
    const measure = (doc, own, at, title) => {
      let missing = 0, score = 0, any = false;
      for (let s = 0; s < slotCount; s++) {
        const mine = own[at + s], inTitle = title[s];
        if (mine > 0 && requiredSlots[s]) any = true;
        if (requiredSlots[s] && mine === 0 && inTitle === 0) missing++;
        score += mine + TitleBonus * inTitle;
      }
      if ((required > 0 && !any) || missing > allowedMissing) return -1;
      // A section short of one word still counts, for less the fewer words
      // the query has: of three, the two it holds may be its heading.
      const share = (required - missing) / Math.max(1, required);
      return score * prior[doc] * share * share;
    };
    for (let c = 0, doc = -1, title = noTitle; c < keys.length; c++) {
      const d = Math.floor(keys[c] / 65536);
      if (d !== doc) {
        doc = d;
        title = titles.get(doc) || noTitle;
      }
      rankKeys[c] = excluded[doc] ? -1 : measure(doc, scores, c * slotCount, title);
    }
    const found = [];
    const cut = Math.max(0, rankKeys.length > Candidates ? largest(rankKeys.slice(), Candidates) : 0);
    const toCandidate = (doc, section, score) => ({ doc, section, score });
    for (let c = 0; c < keys.length; c++) {
      if (rankKeys[c] >= cut && rankKeys[c] >= 0) found.push(toCandidate(Math.floor(keys[c] / 65536), keys[c] % 65536, rankKeys[c]));
    }
    // A document whose title holds every word is a result of its own.
    for (const [doc, title] of titles) {
      if (excluded[doc] || !query.slots.every((slot, s) => !slot.required || title[s] > 0)) continue;
      const key = measure(doc, title, 0, title);
      if (key >= 0) found.push(toCandidate(doc, 0, key));
    }
    return best(found, Candidates);
  }
  // The `count`th largest of `values` (which it reorders): Hoare's select.
  function largest(values, count) {
    const k = values.length - count;
    let low = 0, high = values.length - 1;
    while (low < high) {
      const pivot = values[(low + high) >>> 1];
      let i = low, j = high;
      while (i <= j) {
        while (values[i] < pivot) i++;
        while (values[j] > pivot) j--;
        if (i <= j) {
          const swap = values[i];
          values[i++] = values[j];
          values[j--] = swap;
        }
      }
      if (k <= j) high = j;
      else if (k >= i) low = i;
      else break;
    }
    return values[k];
  }
  // The `count` best of `found`, best first. Over thousands, the cut is found on
  // the numbers alone first.
  function best(found, count) {
    const order = (a, b) => b.score - a.score;
    if (found.length <= count) return found.sort(order);
    const keys = new Float64Array(found.length);
    const keyOf = (c) => c.score;
    found.forEach((c, i) => { keys[i] = keyOf(c); });
    keys.sort();
    const cut = keys[keys.length - count];
    return found.filter((c) => keyOf(c) >= cut).sort(order).slice(0, count);
  }

  // Ranks the candidates of the documents read again by what their text
  // says: a phrase asked for in quotes must be there; the words side by
  // side in the query's order, or near each other, lift a section.
  function rerank(query, candidates, texts) {
    const kept = [];
    const textMatters = query.phrases.length > 0 || query.slots.filter((slot) => !slot.compound).length > 1;
    for (const candidate of candidates) {
      const text = texts.get(candidate.doc);
      const section = candidate.section > 0 && text ? text.sections[candidate.section - 1] : null;
      if (candidate.section > 0 && !section) {
        if (query.phrases.length === 0) kept.push(candidate);
        continue;
      }
      // One word and no phrase: the text has nothing to add.
      if (!textMatters) {
        kept.push(candidate);
        continue;
      }
      const parts = section ? partsOf(section) : [];
      if (!query.phrases.every((phrase) => hasPhrase(parts, phrase))) continue;
      candidate.score *= 1 + 0.8 * sideBySide(query, parts) + 0.5 * nearness(query, parts);
      kept.push(candidate);
    }
    return kept;
  }
  // A section's words, not its compounds, split once: the same sections
  // come back as one types on.
  const partsOfSection = new WeakMap();
  function partsOf(section) {
    let parts = partsOfSection.get(section);
    if (!parts) {
      parts = splitWords(section.heading + "\n" + section.body).filter((word) => !word.compound);
      partsOfSection.set(section, parts);
    }
    return parts;
  }
  function matchesForm(phrase, i, form) {
    const wanted = phrase.forms[i];
    return form === wanted || (phrase.open && i === phrase.forms.length - 1 && form.startsWith(wanted));
  }
  function hasPhrase(parts, phrase) {
    for (let i = 0; i + phrase.forms.length <= parts.length; i++) {
      let j = 0;
      while (j < phrase.forms.length && matchesForm(phrase, j, parts[i + j].form)) j++;
      if (j === phrase.forms.length) return true;
    }
    return false;
  }
  function slotsOf(query, form) {
    const found = [];
    query.slots.forEach((slot, s) => { if (!slot.compound && slot.forms.has(form)) found.push(s); });
    return found;
  }
  // 1 when the query's words (two or more) stand side by side in its order.
  function sideBySide(query, parts) {
    const slots = query.slots.filter((slot) => !slot.compound);
    if (slots.length < 2) return 0;
    for (let i = 0; i + slots.length <= parts.length; i++) {
      let j = 0;
      while (j < slots.length && slots[j].forms.has(parts[i + j].form)) j++;
      if (j === slots.length) return 1;
    }
    return 0;
  }
  // The query's distinct words found over the shortest run of words that
  // holds them all: 1 when they stand together, less as they spread out.
  function nearness(query, parts) {
    const positions = [];
    parts.forEach((part, i) => { for (const s of slotsOf(query, part.form)) positions.push({ i, s }); });
    const distinct = new Set(positions.map((p) => p.s)).size;
    if (distinct < 2) return 0;
    const counts = new Map();
    let inWindow = 0, best = Infinity;
    for (let right = 0, left = 0; right < positions.length; right++) {
      const s = positions[right].s;
      counts.set(s, (counts.get(s) || 0) + 1);
      if (counts.get(s) === 1) inWindow++;
      while (inWindow === distinct) {
        best = Math.min(best, positions[right].i - positions[left].i + 1);
        const l = positions[left++].s;
        counts.set(l, counts.get(l) - 1);
        if (counts.get(l) === 0) inWindow--;
      }
    }
    return distinct / best;
  }

  // The results in the order shown: the RFCs asked for by number first, at
  // most a few sections of one document, an obsoleted RFC's sections held
  // back until the RFC that replaced it has shown its best one, when both
  // are found.
  function arrange(asked, candidates, abouts, docOfNumber, numbersOnly) {
    candidates.sort((a, b) => b.score - a.score);
    // A title found stands for its document only where no section of it is.
    const withSections = new Set(candidates.filter((c) => c.section > 0).map((c) => c.doc));
    const perDoc = new Map();
    const capped = candidates.filter((c) => c.section > 0 || !withSections.has(c.doc)).filter((c) => {
      const count = perDoc.get(c.doc) || 0;
      perDoc.set(c.doc, count + 1);
      return count < SectionsPerDocument;
    });
    const results = [];
    // An RFC asked for by its number alone comes first as itself, its top.
    for (const doc of asked) {
      const own = capped.filter((c) => c.doc === doc && !(numbersOnly && c.section === 0));
      const top = { doc, section: 0, score: 0 };
      results.push(...(numbersOnly ? [top, ...own] : own.length > 0 ? own : [top]));
    }
    const successorOf = (doc) => {
      const about = abouts.get(doc);
      if (!about.obsoleted) return undefined;
      for (const number of about.successors) {
        const other = docOfNumber.get(number);
        if (other !== undefined && other !== doc && perDoc.has(other)) return other;
      }
      return undefined;
    };
    const shown = new Set(asked);
    const held = new Map();  // successor -> sections waiting for it
    const place = (c) => {
      results.push(c);
      if (shown.has(c.doc)) return;
      shown.add(c.doc);
      const waiting = held.get(c.doc) || [];
      held.delete(c.doc);
      waiting.forEach(place);
    };
    for (const c of capped) {
      if (asked.includes(c.doc)) continue;
      const successor = successorOf(c.doc);
      if (successor !== undefined && !shown.has(successor)) {
        if (!held.has(successor)) held.set(successor, []);
        held.get(successor).push(c);
      } else {
        place(c);
      }
    }
    for (const waiting of held.values()) results.push(...waiting);
    // A document's title and the text before its first heading lead to the
    // same place, its top: one result for both.
    const places = new Set();
    return results.filter((c) => {
      const place = c.doc + ":" + Math.max(1, c.section);
      if (places.has(place)) return false;
      places.add(place);
      return true;
    });
  }

  // A snippet of a section's body around the query's words: the words in it
  // with whether each is one of the query's.
  const SnippetWords = 28;
  const SnippetLetters = 260;
  function snippetOf(query, body) {
    const parts = splitWords(body).filter((word) => !word.compound);
    const hit = parts.map((part) => slotsOf(query, part.form).length > 0 ||
      query.phrases.some((phrase) => phrase.forms.some((form, i) => matchesForm(phrase, i, part.form))));
    let bestStart = 0, bestCount = -1;
    for (let start = 0; start < Math.max(1, parts.length - SnippetWords + 1); start++) {
      let count = 0;
      for (let i = start; i < Math.min(parts.length, start + SnippetWords); i++) if (hit[i]) count++;
      // Begin a little before the first word found, where that costs none.
      if (count > bestCount) { bestCount = count; bestStart = start; }
    }
    const first = hit.indexOf(true, bestStart);
    if (first > bestStart + 4) bestStart = first - 4;
    const from = parts.length > 0 ? parts[Math.min(bestStart, parts.length - 1)].start : 0;
    const pieces = [];
    let at = from, end = from;
    for (let i = bestStart; i < parts.length && parts[i].end - from <= SnippetLetters; i++) {
      if (hit[i]) {
        const last = pieces[pieces.length - 1];
        // Parts of one compound ("three-way") make one mark.
        if (last && last.mark && parts[i].start === at + 1 && isConnector(body.charCodeAt(at))) {
          last.text += body.slice(at, parts[i].end);
        } else {
          if (parts[i].start > at) pieces.push({ text: body.slice(at, parts[i].start), mark: false });
          pieces.push({ text: body.slice(parts[i].start, parts[i].end), mark: true });
        }
        at = parts[i].end;
      }
      end = parts[i].end;
    }
    if (end > at) pieces.push({ text: body.slice(at, end), mark: false });
    return { pieces, before: from > 0, after: end < body.length };
  }

  // Drawing. Every text comes from outside and goes in as text.
  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }
  function hrefOf(doc, section, query) {
    const anchor = section && section.anchor ? "#" + encodeURIComponent(section.anchor) : "";
    // The page's name comes percent-encoded ("draft-a%23b.html"): it does
    // not become a query or an anchor.
    return doc.page + "?q=" + encodeURIComponent(query.text.trim()) + anchor;
  }
  function resultItem(index, query, result, about, text, i) {
    const doc = index.docs[result.doc];
    const section = result.section > 0 && text ? text.sections[result.section - 1] : null;
    const item = element("li");
    item.id = "result-" + i;
    const link = element("a", "hit");
    if (section && section.heading) {
      if (section.number) link.appendChild(element("span", "number", section.number));
      link.appendChild(document.createTextNode(section.heading));
    } else {
      link.textContent = about.title;
    }
    link.href = hrefOf(doc, section, query);
    item.appendChild(link);
    const line = element("p", "about");
    if (about.number) line.appendChild(element("span", "rfc", "RFC " + about.number));
    line.appendChild(element("span", "title", about.title));
    if (about.date) line.appendChild(element("span", "date", about.date));
    if (about.status) line.appendChild(element("span", "status", about.status));
    if (about.obsoleted) {
      const names = about.successors.map((n) => (/^\d+$/.test(n) ? "RFC " + n : n));
      line.appendChild(element("span", "obsoleted", names.length ? "obsoleted by " + names.join(", ") : "obsoleted"));
    }
    item.appendChild(line);
    if (section && section.body) {
      const snippet = snippetOf(query, section.body);
      const quote = element("p", "snippet");
      if (snippet.before) quote.appendChild(document.createTextNode("… "));
      for (const piece of snippet.pieces) {
        quote.appendChild(piece.mark ? element("mark", "", piece.text) : document.createTextNode(piece.text));
      }
      if (snippet.after) quote.appendChild(document.createTextNode(" …"));
      item.appendChild(quote);
    }
    return item;
  }

  let current = 0;     // the newest search's number
  let selected = -1;   // the result chosen with the arrow keys
  let openFirst = false;  // Enter came before the results
  function showNote(text) {
    note.textContent = text;
    note.hidden = !text;
  }
  function clearResults() {
    list.replaceChildren();
    selected = -1;
    box.removeAttribute("aria-activedescendant");
  }
  // Whether the switches hide a document now, by its row's marks (read
  // once per manifest: a query may weigh thousands of documents).
  function hiddenNow(index) {
    const noObsoleted = hideObsoleted !== null && hideObsoleted.checked;
    const errataOnly = onlyErrata !== null && onlyErrata.checked;
    if (!noObsoleted && !errataOnly) return () => false;
    if (!index.marks) {
      index.marks = index.docs.map((doc) => {
        const row = rowOf(doc.page);
        return { obsoleted: row !== null && row.classList.contains("obsoleted"), errata: row !== null && row.classList.contains("errata") };
      });
    }
    return (doc) => (noObsoleted && index.marks[doc].obsoleted) || (errataOnly && !index.marks[doc].errata);
  }

  // A query's words looked up in the word shards and its posting shards
  // asked for, as soon as it is typed: its files load while the typing
  // pauses, and its search goes on from there. `found` is null for a query
  // with nothing to look up.
  let lookedUp = null;
  function lookUp(text) {
    if (lookedUp && lookedUp.text === text) return lookedUp;
    const query = parseQuery(text);
    let found = null;
    if (query.slots.length > 0 || query.numbers.length > 0) {
      found = loadManifest().then(async (index) => {
        const shards = await findTerms(index, query);
        for (const slot of query.slots) {
          for (const term of slot.terms) postingShardOf(index, term.term).catch(() => {});
        }
        return { index, shards };
      });
      found.catch(() => {});
    }
    lookedUp = { text, query, found };
    return lookedUp;
  }

  // A search lets the page go on (`pause`) after this much work, in ms,
  // through a message to itself: a timer chained to a timer waits 4 ms.
  const PauseAfter = 8;
  const yieldChannel = new MessageChannel();
  const resumes = [];
  yieldChannel.port1.onmessage = () => resumes.shift()();
  function yieldToPage() {
    return new Promise((resolve) => {
      resumes.push(resolve);
      yieldChannel.port2.postMessage(null);
    });
  }

  async function search(text) {
    const mine = ++current;
    const stale = () => mine !== current;
    let since = performance.now();
    const pause = async () => {
      if (performance.now() - since >= PauseAfter) {
        await yieldToPage();
        since = performance.now();
      }
      if (stale()) throw new Stale();
    };
    const { query, found } = lookUp(text);
    if (!found) {
      panel.hidden = true;
      clearResults();
      showNote("");
      panel.dataset.query = text;
      panel.removeAttribute("aria-busy");
      return;
    }
    panel.hidden = false;
    panel.setAttribute("aria-busy", "true");
    try {
      const { index, shards } = await found;
      if (stale()) return;
      const used = new Set(shards);
      if (stale()) return;
      const abouts = new Map();
      const aboutOf = (doc) => {
        if (!abouts.has(doc)) abouts.set(doc, describe(index.docs[doc]));
        return abouts.get(doc);
      };
      const hidden = hiddenNow(index);
      let candidates = await rankSections(index, query, used, hidden, pause);
      if (stale()) return;
      const asked = query.numbers.map((n) => index.byNumber.get(n)).filter((d) => d !== undefined && !hidden(d));
      const docs = [...asked];
      for (const candidate of candidates) {
        if (docs.length >= TextDocuments) break;
        if (!docs.includes(candidate.doc)) docs.push(candidate.doc);
      }
      const loaded = await Promise.all(docs.map((doc) => textOf(index, doc)));
      if (stale()) return;
      const texts = new Map();
      docs.forEach((doc, i) => {
        if (!loaded[i]) return;
        texts.set(doc, loaded[i].text);
        used.add(loaded[i].name);
      });
      candidates = rerank(query, candidates.filter((c) => docs.includes(c.doc)).slice(0, Reranked), texts);
      const docOfNumber = new Map();
      for (const doc of docs) if (aboutOf(doc).number) docOfNumber.set(aboutOf(doc).number, doc);
      const numbersOnly = query.slots.every((slot) => !slot.required);
      const results = arrange(asked, candidates, abouts, docOfNumber, numbersOnly).slice(0, ShownResults);
      clearResults();
      results.forEach((result, i) => {
        list.appendChild(resultItem(index, query, result, aboutOf(result.doc), texts.get(result.doc), i));
      });
      showNote(results.length === 0 ? "No section of the library holds these words." : "");
      trimFiles(used);
    } catch (error) {
      if (stale()) return;
      clearResults();
      showNote(error instanceof SearchFault ? error.message : missingFile);
      // The library may have been updated since its manifest was read: the
      // next search reads it again.
      if (error instanceof SearchFault) manifest = null;
      lookedUp = null;
    } finally {
      // What the results shown answer, for whoever waits for them.
      if (!stale()) {
        panel.dataset.query = text;
        panel.removeAttribute("aria-busy");
        const first = list.querySelector("a");
        if (openFirst && first) window.location.href = first.href;
        openFirst = false;
      }
    }
  }

  function select(i) {
    const items = list.children;
    if (items.length === 0) return;
    if (selected >= 0 && items[selected]) items[selected].removeAttribute("aria-current");
    selected = Math.max(0, Math.min(items.length - 1, i));
    const item = items[selected];
    item.setAttribute("aria-current", "true");
    box.setAttribute("aria-activedescendant", item.id);
    item.scrollIntoView({ block: "nearest" });
  }
  box.addEventListener("keydown", (event) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      if (list.children.length === 0) return;
      event.preventDefault();
      select(event.key === "ArrowDown" ? selected + 1 : selected < 0 ? 0 : selected - 1);
    } else if (event.key === "Enter") {
      // Typed and sent at once: the first result of what was typed, once
      // it is there.
      if (panel.hasAttribute("aria-busy")) {
        event.preventDefault();
        openFirst = true;
        return;
      }
      const item = list.children[selected >= 0 ? selected : 0];
      if (!item) return;
      event.preventDefault();
      window.location.href = item.querySelector("a").href;
    } else if (event.key === "Escape") {
      event.preventDefault();
      box.value = "";
      box.dispatchEvent(new Event("input"));
    }
  });
  let typed = "";
  // A keystroke's search starts once the page has drawn the filter's rows,
  // and not at all when another keystroke comes first; one that comes
  // while it runs stops it at its next pause (`search`), so the filter
  // keeps its pace over thousands of rows while one types on. Its words
  // are looked up at once (lookUp). A pause to wait for the next keystroke
  // would only make the answer later: a reader's keystrokes come some
  // 100 ms apart, and the next one stops the search anyway.
  let scheduled = 0;
  function onInput() {
    const text = box.value;
    const settings = (hideObsoleted && hideObsoleted.checked ? "1" : "0") + (onlyErrata && onlyErrata.checked ? "1" : "0");
    if (text + settings === typed) return;
    typed = text + settings;
    const mine = ++scheduled;
    // A search under way answers an older question: it draws nothing.
    current++;
    openFirst = false;
    // Busy from now: the results shown answer an older question.
    if (!panel.hasAttribute("aria-busy")) panel.setAttribute("aria-busy", "true");
    // Not while the last word is one or two letters: another keystroke
    // most likely follows, and the shard of its first letters is not the
    // one of the word.
    if (!/(^|[\s"])[^\s"]{1,2}$/.test(text)) lookUp(text);
    const start = () => setTimeout(() => { if (mine === scheduled) search(text); });
    if (document.hidden) start();
    else requestAnimationFrame(start);
  }
  box.addEventListener("input", onInput);
  box.addEventListener("focus", () => { loadManifest().catch(() => {}); }, { once: true });
  if (hideObsoleted) hideObsoleted.addEventListener("change", onInput);
  if (onlyErrata) onlyErrata.addEventListener("change", onInput);

  const asked = new URLSearchParams(window.location.search).get("q");
  if (asked) {
    box.value = asked;
    box.dispatchEvent(new Event("input"));
  }
  // Coming back to the page, the browser may fill the box in again as it
  // was, with no input event.
  window.addEventListener("pageshow", () => { if (box.value) box.dispatchEvent(new Event("input")); });
})();
