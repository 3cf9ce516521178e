// The import worker: reads, matches and checks a chosen file off the page.
import { answerRequests, type MessageScope } from './importWorker';

answerRequests(self as unknown as MessageScope);
