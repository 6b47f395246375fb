#!/usr/bin/python3
"""The collection quilan.isdn run by ansible-playbook against three hosts on this machine
(local connection), each with a system root of its own and emulated adapters (tasim): the
README's fleet playbook changes the cards, then changes nothing; check mode writes nothing;
--diff shows the fields; a bad value fails its task; a host without adapters fails alone; and
ansible-doc renders every module.

Arguments: the folder of the quilanctl, tasim and mkelm programs."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
COLLECTIONS = os.path.join(SOURCE, 'ansible')
FLEET = os.path.join(COLLECTIONS, 'ansible_collections', 'quilan', 'isdn', 'docs', 'fleet.yml')
PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else os.getcwd()
MODULES = ['cards', 'profiles', 'firmware', 'ports']
# The adapters of each host; the third has none.
HOSTS = {'alpha': ['COM1', 'COM2'], 'beta': ['COM3'], 'gamma': []}


def program(name):
    return os.path.join(PROGRAMS, name)


class CollectionTest(unittest.TestCase):

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix='quilan-ansible-')
        self.emulators = []
        self.environment = dict(os.environ)
        self.environment.update({
            'PATH': PROGRAMS + os.pathsep + os.environ.get('PATH', ''),
            'ANSIBLE_COLLECTIONS_PATH': COLLECTIONS,
            'ANSIBLE_LOCAL_TEMP': os.path.join(self.scratch, 'ansible-local'),
            'ANSIBLE_REMOTE_TEMP': os.path.join(self.scratch, 'ansible-remote'),
            'ANSIBLE_NOCOLOR': '1',
            'ANSIBLE_FORCE_COLOR': '0',
            'ANSIBLE_RETRY_FILES_ENABLED': '0',
            'ANSIBLE_STDOUT_CALLBACK': 'default',
            'QUILAN_TIME_SCALE': os.environ.get('QUILAN_TIME_SCALE', '0.2'),
            'QUILAN_FRONTEND': 'headless',
            'TMPDIR': self.scratch,
        })
        # The task's environment names a root that does not exist: each module's `root` wins.
        self.environment['QUILAN_ROOT'] = os.path.join(self.scratch, 'nowhere')
        inventory = ['[adapters]']
        for host, ports in HOSTS.items():
            root = self.root(host)
            os.makedirs(os.path.join(root, 'ports'))
            for port in ports:
                self.start_card(root, port)
            inventory.append('%s ansible_connection=local quilan_root=%s '
                             'ansible_python_interpreter=%s' % (host, root, sys.executable))
        self.inventory = os.path.join(self.scratch, 'hosts')
        with open(self.inventory, 'w') as out:
            out.write('\n'.join(inventory) + '\n')
        self.elm = os.path.join(self.scratch, 'NEW.ELM')
        subprocess.run([program('mkelm'), '--out', self.elm, '--version', '3.11.02',
                        '--isdn', 'ISDN(NI-1,5ESS,S/T)'], check=True, stdout=subprocess.DEVNULL)
        # The office profiles: the first card's own, with other billing and default profile.
        office = self.quilanctl('alpha', 'profiles', 'get', 'COM1')
        office['DefaultProfile'] = 2
        office['Profiles'][1]['BillingInterval'] = 30
        self.office = self.write_json('office.json', office)

    def tearDown(self):
        for emulator in self.emulators:
            emulator.send_signal(signal.SIGTERM)
            emulator.wait(timeout=30)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def root(self, host):
        return os.path.join(self.scratch, host)

    def state(self, host, port):
        return os.path.join(self.root(host), port + '.state')

    def start_card(self, root, port):
        link = os.path.join(root, 'ports', port)
        emulator = subprocess.Popen(
            [program('tasim'), '--root', root, '--port', port, '--version', '3.10.05',
             '--state', os.path.join(root, port + '.state')],
            stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        self.emulators.append(emulator)
        for _ in range(2000):
            if os.path.islink(link):
                return
            time.sleep(0.005)
        self.fail('the emulator on %s did not start' % port)

    def write_json(self, name, value):
        path = os.path.join(self.scratch, name)
        with open(path, 'w') as out:
            json.dump(value, out, indent=4)
        return path

    def quilanctl(self, host, *arguments):
        environment = dict(self.environment, QUILAN_ROOT=self.root(host))
        run = subprocess.run([program('quilanctl')] + list(arguments), env=environment,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        return json.loads(run.stdout)

    def playbook(self, playbook, *options):
        run = subprocess.run(
            ['ansible-playbook', '-i', self.inventory, playbook,
             '-e', 'profiles_file=%s' % self.office, '-e', 'firmware_elm=%s' % self.elm]
            + list(options),
            env=self.environment, capture_output=True, text=True, cwd=self.scratch)
        recap = {}
        for host, values in re.findall(r'^(\w+)\s+:\s+(ok=.*)$', run.stdout, re.M):
            recap[host] = {k: int(v) for k, v in re.findall(r'(\w+)=(\d+)', values)}
        self.assertTrue(recap, run.stdout + run.stderr)
        return run, recap

    def states(self):
        """What each emulated card keeps in its memory (None before its first change)."""
        result = {}
        for host, ports in HOSTS.items():
            for port in ports:
                path = self.state(host, port)
                if os.path.exists(path):
                    with open(path, 'rb') as state:
                        result[(host, port)] = state.read()
                else:
                    result[(host, port)] = None
        return result

    def office_profiles(self):
        with open(self.office) as profiles:
            return json.load(profiles)

    def test_fleet(self):
        # First run: firmware and profiles on every card (a task counts once, whatever its loop);
        # the host without adapters fails alone.
        run, recap = self.playbook(FLEET)
        self.assertEqual(set(recap), set(HOSTS), run.stdout + run.stderr)
        self.assertEqual(recap['alpha']['changed'], 2, run.stdout)
        self.assertEqual(recap['beta']['changed'], 2, run.stdout)
        self.assertEqual(recap['alpha']['failed'], 0, run.stdout)
        self.assertEqual(recap['beta']['failed'], 0, run.stdout)
        self.assertEqual(recap['gamma']['failed'], 1, run.stdout)
        self.assertIn('no Quilan ISDN T/A answers on this host', run.stdout)
        for host in ('alpha', 'beta'):
            cards = self.quilanctl(host, 'list', '--json')
            self.assertEqual([card['Firmware'] for card in cards], ['3.11.02'] * len(HOSTS[host]))
            checked = self.quilanctl(host, 'profiles', 'set', '--check', '--json', 'all',
                                     self.office)
            self.assertEqual([card['Changed'] for card in checked], [False] * len(HOSTS[host]))

        # Second run: nothing changes, nothing is written.
        before = self.states()
        run, recap = self.playbook(FLEET)
        self.assertEqual(recap['alpha']['changed'], 0, run.stdout)
        self.assertEqual(recap['beta']['changed'], 0, run.stdout)
        self.assertEqual(recap['gamma']['failed'], 1, run.stdout)
        self.assertEqual(self.states(), before)

        # Another profile on beta's card; check mode with --diff reports it and writes nothing.
        other = self.office_profiles()
        other['Profiles'][1]['BillingInterval'] = 45
        self.quilanctl('beta', 'profiles', 'set', '--json', 'COM3',
                       self.write_json('other.json', other))
        before = self.states()
        run, recap = self.playbook(FLEET, '--check', '--diff')
        self.assertEqual(recap['beta']['changed'], 1, run.stdout)
        self.assertEqual(recap['alpha']['changed'], 0, run.stdout)
        self.assertEqual(self.states(), before)
        self.assertIn('--- before: COM3 (card)\n+++ after: COM3 (profiles)', run.stdout)
        self.assertIn('-Profiles[1].BillingInterval: 45', run.stdout)
        self.assertIn('+Profiles[1].BillingInterval: 30', run.stdout)

    def test_bad_value_fails_its_task(self):
        bad = self.office_profiles()
        bad['Profiles'][0]['Primary']['Number1'] = '555-CALL'
        self.office = self.write_json('bad.json', bad)
        before = self.states()
        run, recap = self.playbook(os.path.join(HERE, 'bad.yml'), '--limit', 'alpha')
        self.assertEqual(run.returncode, 2, run.stdout)
        self.assertEqual(list(recap), ['alpha'])
        self.assertEqual(recap['alpha']['failed'], 1)
        self.assertRegex(run.stdout, r'profiles: Profiles\[0\]\.Primary\.Number1: ERR\d+ : ')
        self.assertEqual(self.states(), before)

    def test_ansible_doc_renders_every_module(self):
        for module in MODULES:
            run = subprocess.run(['ansible-doc', 'quilan.isdn.' + module], env=self.environment,
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn('EXAMPLES', run.stdout)
            self.assertIn('RETURN VALUES', run.stdout)
            self.assertIn('root', run.stdout)


if __name__ == '__main__':
    unittest.main()
