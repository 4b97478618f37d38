// Runs a MicroPython test file under the WebAssembly MicroPython, with the board program and
// the stand-in machine module in its file system.
//   node run.mjs MICROPYTHON_MJS TEST.py FILE...
import { readFileSync } from "node:fs";
import { basename } from "node:path";

const [micropythonPath, testPath, ...files] = process.argv.slice(2);
const { loadMicroPython } = await import(micropythonPath);
let output = "";
const mp = await loadMicroPython({
    heapsize: 8 * 1024 * 1024,
    stdout: (line) => { output += line + "\n"; console.log(line); },
    stderr: (line) => console.error(line),
});
for (const file of files) {
    mp.FS.writeFile("/" + basename(file), readFileSync(file));
}
try {
    mp.runPython(readFileSync(testPath, "utf8"));
} catch (error) {
    console.error(String(error));
    process.exit(1);
}
process.exit(/ 0 failed/.test(output) ? 0 : 1);
