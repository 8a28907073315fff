// The speaker on the page's sound thread: the program sends each change of the speaker with its place on
// the sound stream, and the samples are synthesised here, as they are played, by the same synthesis as the
// window's (speaker-synth.wasm, built from the program's own source). Loaded twice: as the AudioWorklet's
// module (the processors below), and by the page, where there is no AudioWorklet, for SpeakerStream on a
// ScriptProcessor.
'use strict';

// One sound stream's synthesis over an instance of speaker-synth.wasm. Frames are the stream's; the
// synthesis' sample 0 sits at stream frame `base`, which moves along with the stream while all is silent.
class SpeakerStream {
  constructor(instance, rate) {
    this.x = instance.exports;
    this.memory = this.x.memory;
    if (this.x._initialize) this.x._initialize();
    this.x.amoba_synth_start(rate);
    this.base = 0;
    // A change that comes after its place has passed is heard from the earliest frame it still can be, and
    // those after it keep their distance from it (`shift`), so no tone loses its length; the shift goes
    // once all is silent.
    this.shift = 0;
    this.late = 0;  // changes that came late
    this.late_frames = 0;  // by how many frames in all
  }
  next_frame() {
    return this.base + this.x.amoba_synth_rendered();
  }
  // The speaker is silent (0) or sounds 1193181 / divisor Hz from stream frame `frame` on; `now` is the
  // stream's frame being played.
  change(frame, divisor, now) {
    if (this.x.amoba_synth_silent() && this.next_frame() < now) this.base = now - this.x.amoba_synth_rendered();
    let place = frame + this.shift;
    const horizon = this.base + this.x.amoba_synth_horizon();
    if (place < horizon) {
      this.late += 1;
      this.late_frames += horizon - place;
      this.shift += horizon - place;
      place = horizon;
    }
    this.x.amoba_synth_set(place - this.base, divisor);
  }
  // Fills `out` with the frames from stream frame `first` on.
  fill(out, first) {
    const n = out.length;
    if (this.x.amoba_synth_silent()) {
      // Silence needs no synthesis: the synthesis' start moves along with the stream.
      if (this.next_frame() <= first) this.base = first - this.x.amoba_synth_rendered();
      this.shift = 0;
      out.fill(0);
      return;
    }
    // Frames the stream passed without them (a stream that stalled): rendered and dropped, a second at most.
    let behind = Math.min(first - this.next_frame(), 48000);
    while (behind > 0) {
      const k = Math.min(behind, 1024);
      this.x.amoba_synth_render(k);
      behind -= k;
    }
    if (this.next_frame() < first) this.base = first - this.x.amoba_synth_rendered();
    const at = this.x.amoba_synth_render(n);
    out.set(new Float32Array(this.memory.buffer, at, n));
  }
}

// What the module imports: only the end of a program, which the synthesis never asks for.
function speaker_imports(module) {
  const imports = {};
  for (const i of WebAssembly.Module.imports(module)) {
    imports[i.module] = imports[i.module] || {};
    if (i.kind === 'function') imports[i.module][i.name] = () => 0;
  }
  return imports;
}
async function make_speaker_stream(bytes, rate) {
  const module = await WebAssembly.compile(bytes);
  const instance = await WebAssembly.instantiate(module, speaker_imports(module));
  return new SpeakerStream(instance, rate);
}

if (typeof AudioWorkletProcessor !== 'undefined') {
  class SpeakerProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.stream = null;
      this.waiting = [];
      this.reported = 0;
      make_speaker_stream(options.processorOptions.bytes, sampleRate).then((s) => {
        this.stream = s;
        for (const [frame, divisor] of this.waiting) s.change(frame, divisor, currentFrame);
        this.waiting = [];
        this.port.postMessage({ type: 'ready' });
      }, (e) => this.port.postMessage({ type: 'failed', why: String(e) }));
      this.port.onmessage = (e) => {
        const [frame, divisor] = e.data;
        if (this.stream) this.stream.change(frame, divisor, currentFrame);
        else this.waiting.push([frame, divisor]);
        if (this.stream && this.stream.late !== this.reported) {
          this.reported = this.stream.late;
          this.port.postMessage({ type: 'late', late: this.stream.late, frames: this.stream.late_frames });
        }
      };
    }
    process(inputs, outputs) {
      const out = outputs[0];
      if (this.stream) this.stream.fill(out[0], currentFrame);
      for (let c = 1; c < out.length; ++c) out[c].set(out[0]);
      return true;
    }
  }
  registerProcessor('amoba-speaker', SpeakerProcessor);

  // For the tests: what the page plays, from the end of its sound graph, posted in blocks with their
  // first frame.
  class CaptureProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.block = new Float32Array(4096);
      this.filled = 0;
      this.first = 0;
    }
    process(inputs) {
      const input = inputs[0] && inputs[0][0];
      const n = input ? input.length : 128;
      if (this.filled === 0) this.first = currentFrame;
      if (input) this.block.set(input, this.filled);
      else this.block.fill(0, this.filled, this.filled + n);
      this.filled += n;
      if (this.filled >= this.block.length) {
        this.port.postMessage({ first: this.first, samples: this.block }, [this.block.buffer]);
        this.block = new Float32Array(4096);
        this.filled = 0;
      }
      return true;
    }
  }
  registerProcessor('amoba-capture', CaptureProcessor);
} else {
  self.make_speaker_stream = make_speaker_stream;
}
