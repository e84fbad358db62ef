"""The perspective net in floating point: (768 -> N) x 2 -> 1.

One first layer (shared by both perspectives) gives each side an accumulator of N; the activated
accumulators, the side to move's first, feed one output. In float units an accumulator value of 1
is qa in the engine's integers and an output of 1 is `scale` centipawns, so the quantised net
computes the same function up to rounding.
"""

import os

os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")  # as in train.py: set before torch loads
import torch  # noqa: E402

import features
import netfile


class FeatureSum(torch.autograd.Function):
    """Per position, the sum of the weights of its features (EmbeddingBag's sum); the gradient
    of the weights is a sparse product of the pairs ordered by feature, which torch computes
    faster on the processor than EmbeddingBag's own backward."""

    @staticmethod
    def forward(ctx, weight, indices, offsets, by_feature):
        ctx.save_for_backward(by_feature)
        return torch.nn.functional.embedding_bag(indices, weight, offsets, mode="sum")

    @staticmethod
    def backward(ctx, grad):
        (by_feature,) = ctx.saved_tensors
        return torch.sparse.mm(by_feature, grad), None, None, None


def feature_sums(weight, indices, offsets, by_feature):
    """FeatureSum of numpy feature lists (by_feature: [2, count] sorted pairs (feature, position),
    each pair once, so already in torch's coalesced order)."""
    positions = len(offsets) - 1
    pairs = torch.sparse_coo_tensor(torch.from_numpy(by_feature),
                                    torch.ones(by_feature.shape[1]),
                                    (features.INPUTS, positions))._coalesced_(True)
    return FeatureSum.apply(weight, torch.from_numpy(indices),
                            torch.from_numpy(offsets[:-1]), pairs)


def feature_limit(qa=netfile.QA):
    """The largest feature weight or bias (in float units) for which the bias and 32 active
    features, each rounded to qa steps, cannot leave the i16 range."""
    return (32767 // 33) / qa


def output_limit(qb=netfile.QB):
    """Output weights stay within 127 / qb: then clamp(x, 0, qa) * w fits 16 bits, the engine's
    fastest SCReLU path."""
    return 127 / qb


class PerspectiveNet(torch.nn.Module):
    def __init__(self, hidden, activation="screlu", qb=netfile.QB):
        super().__init__()
        if activation not in netfile.ACTIVATIONS:
            raise ValueError("activation: crelu or screlu")
        self.hidden, self.activation, self.qb = hidden, activation, qb
        self.ft = torch.nn.EmbeddingBag(features.INPUTS, hidden, mode="sum")
        self.ft_bias = torch.nn.Parameter(torch.zeros(hidden))
        self.out = torch.nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            # About 30 pieces on the board: accumulators start around 0.5, inside the clamp.
            self.ft.weight.normal_(0.0, 0.1)
            self.ft_bias.fill_(0.5)
            self.out.weight.uniform_(-1.0 / hidden, 1.0 / hidden)
            self.out.bias.zero_()

    def activate(self, acc):
        acc = torch.clamp(acc, 0.0, 1.0)
        return acc * acc if self.activation == "screlu" else acc

    def forward(self, feats):
        """The output in units of `scale` centipawns, side to move's point of view."""
        weight = self.ft.weight
        us = feature_sums(weight, feats.us, feats.offsets, feats.us_by_feature) + self.ft_bias
        them = feature_sums(weight, feats.them, feats.offsets, feats.them_by_feature) + self.ft_bias
        hidden = torch.cat([self.activate(us), self.activate(them)], dim=1)
        return self.out(hidden).squeeze(1)

    @torch.no_grad()
    def clip(self):
        """Keeps every weight where its quantised form cannot overflow (after each step)."""
        limit = feature_limit()
        self.ft.weight.clamp_(-limit, limit)
        self.ft_bias.clamp_(-limit, limit)
        self.out.weight.clamp_(-output_limit(self.qb), output_limit(self.qb))
        bias_limit = (2 ** 31 - 1) / (netfile.QA * self.qb)
        self.out.bias.clamp_(-bias_limit, bias_limit)

    def outputs(self, feats, chunk=16384):
        """forward() without gradients, CHUNK positions at a time (held-out sets are large)."""
        with torch.no_grad():
            parts = [self.forward(part) for part in feats.parts(chunk)]
        return torch.cat(parts) if parts else torch.zeros(0)

    def centipawns(self, feats):
        return self.outputs(feats).numpy() * netfile.SCALE
