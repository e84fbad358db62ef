"""The float model turned into the engine's integers.

Quantising rounds to the nearest integer: feature weights and biases x qa, output weights x qb,
the output bias x qa x qb. The output weights' rounding errors do not cancel: the hidden values
are mostly positive, so the errors add up to an offset common to most positions. With a sample of
positions the output bias takes that offset back.
"""

import numpy as np

import netfile
import reference


def quantise(model, name, sample=None):
    """The net of MODEL named NAME; SAMPLE (a dataset.Batch) corrects its output bias."""
    def rounded(tensor, factor, lo, hi):
        values = np.rint(tensor.detach().double().numpy() * factor)
        return np.clip(values, lo, hi).astype(np.int64)

    qa, qb, i16, i32 = netfile.QA, model.qb, (-32768, 32767), (-2 ** 31, 2 ** 31 - 1)
    net = netfile.Net(netfile.check_name(name), model.activation,
                      rounded(model.ft.weight, qa, *i16).astype(np.int16),
                      rounded(model.ft_bias, qa, *i16).astype(np.int16),
                      rounded(model.out.weight.reshape(-1), qb, *i16).astype(np.int16),
                      rounded(model.out.bias, qa * qb, *i32)[0], qa, qb, netfile.SCALE)
    if sample is not None and len(sample):
        offset = np.mean(reference.evaluate(net, sample.features) -
                         model.centipawns(sample.features))
        shifted = net.output_bias - int(round(offset * qa * qb / net.scale))
        net.output_bias = int(np.clip(shifted, *i32))
    return net
