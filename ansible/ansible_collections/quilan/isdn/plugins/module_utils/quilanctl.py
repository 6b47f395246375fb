# -*- coding: utf-8 -*-
# Running the quilanctl program of the managed host for the modules of quilan.isdn. Every rule
# about cards, profiles and firmware lives in quilanctl; the modules only read its JSON.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os

# The options every module of the collection takes.
COMMON_OPTIONS = dict(
    root=dict(type='path'),
)

# The exit code of quilanctl for a card that is not there or does not answer.
EXIT_NO_CARD = 3


class Quilanctl(object):
    """quilanctl on the managed host, with the system root of the task."""

    def __init__(self, module):
        self.module = module
        self.program = module.get_bin_path('quilanctl', required=True)

    def _environment(self):
        # `root` wins over QUILAN_ROOT from the task's environment, which serves otherwise.
        root = self.module.params.get('root')
        return {'QUILAN_ROOT': root} if root else {}

    def run(self, arguments, check_rc=False):
        """(exit code, standard output, standard error) of one run."""
        return self.module.run_command(
            [self.program] + list(arguments),
            environ_update=self._environment(),
            check_rc=check_rc)

    def fail(self, rc, out, err, **extra):
        message = (err or out or 'quilanctl failed').strip()
        lines = [line[len('quilanctl: '):] if line.startswith('quilanctl: ') else line
                 for line in message.splitlines()]
        self.module.fail_json(msg='; '.join(lines), rc=rc, stdout=out, stderr=err, **extra)

    def json(self, arguments):
        """The JSON that a run prints; the task fails with quilanctl's message otherwise."""
        rc, out, err = self.run(arguments)
        try:
            return rc, json.loads(out)
        except ValueError:
            self.fail(rc, out, err)

    def one_card(self, arguments):
        """The result object of a command on one card; the task fails when the card failed."""
        rc, results = self.json(arguments)
        if not isinstance(results, list) or len(results) != 1:
            self.module.fail_json(msg='quilanctl gave no result for the card', rc=rc)
        result = results[0]
        if not result.get('Ok'):
            self.module.fail_json(msg='%s: %s' % (result.get('Port'), result.get('Message')),
                                  rc=result.get('Exit', rc))
        return result


def temporary_path(module, suffix):
    """A file name in the module's temporary folder, removed when the module ends."""
    path = os.path.join(module.tmpdir, 'quilan-%d%s' % (os.getpid(), suffix))
    module.add_cleanup_file(path)
    return path
