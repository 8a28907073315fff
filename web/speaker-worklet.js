// The speaker's samples, rendered by the program ahead of time, played at their places on the sound
// stream: each block comes with the stream frame it starts at; frames no block covers are silence, and a
// block that comes late loses the part that has passed.
'use strict';

class SpeakerQueue {
  constructor() {
    this.blocks = [];
  }
  push(start, samples) {
    this.blocks.push({ start: Math.round(start), samples });
  }
  // Fills `out` with the frames from stream frame `first` on.
  fill(out, first) {
    const blocks = this.blocks;
    for (let i = 0; i < out.length; ++i) {
      const frame = first + i;
      while (blocks.length > 0 && blocks[0].start + blocks[0].samples.length <= frame) blocks.shift();
      const b = blocks[0];
      out[i] = b !== undefined && frame >= b.start ? b.samples[frame - b.start] : 0;
    }
  }
}

if (typeof AudioWorkletProcessor !== 'undefined') {
  class SpeakerProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new SpeakerQueue();
      this.port.onmessage = (e) => this.queue.push(e.data.start, e.data.samples);
    }
    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.fill(out[0], currentFrame);
      for (let c = 1; c < out.length; ++c) out[c].set(out[0]);
      return true;
    }
  }
  registerProcessor('amoba-speaker', SpeakerProcessor);
} else {
  self.SpeakerQueue = SpeakerQueue;
}
