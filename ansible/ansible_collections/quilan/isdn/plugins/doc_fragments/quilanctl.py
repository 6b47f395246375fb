# -*- coding: utf-8 -*-
# What every module of quilan.isdn documents alike: the system root it works on and the program
# it runs.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r'''
options:
  root:
    description:
      - The system root of the Quilan ISDN T/A tool on the managed host.
      - When given, it wins over C(QUILAN_ROOT) in the task's environment, which serves
        otherwise; without either, C(/etc/quilan).
    type: path
requirements:
  - quilanctl on the managed host's PATH (package quilan)
'''
